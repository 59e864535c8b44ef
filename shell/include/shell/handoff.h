#pragma once
// The job hand-off from a second instance of the program to the first one.
//
// The first instance keeps a shared memory block in the user's private runtime folder, so
// that only the same user's instances meet there; a second instance writes its job into it
// as text and exits. The text is "<kind>,<path>" for a job or "9" for a bare request to bring
// the window back, in the local 8-bit encoding, ended by the zero bytes that the reader leaves
// behind when it takes a text. The reader empties the block every time it reads it, so a
// writer waits until the block is empty and never overwrites a job that is still unread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <string>

namespace handoff {

inline constexpr char kBlockKey[] = "plotwisesm";
inline constexpr int kBlockSize = 1024;
inline constexpr int kRestoreWindowKind = 9;

// The hand-off text for a program started with `arguments` (the program's own name excluded,
// each argument's bytes as they arrived). Two arguments make a job: the kind read as atoi
// reads it and the second argument as an absolute path. Any other count, or a kind without a
// page, asks for the window.
QByteArray jobText(const QList<QByteArray>& arguments);

// `path` made absolute against the current folder, with "/" between its parts.
QString absolutePath(const QString& path);

// The kind and path of a hand-off text: the first character is the kind (0 when it is no
// digit), the rest after the comma the path. Nothing for a text that is too short to hold a
// path, other than the bare restore request.
struct Job
{
    int kind = 0;
    QString path;
};
Job parseJobText(const QString& text);

enum class Delivery
{
    Delivered,       // the text is in the block
    NoFirstInstance, // the block did not appear in time
    Busy,            // the block held an unread text for as long as we waited
    TooLong,         // the text does not fit the block with its terminating zero
    Refused,         // the block is not this user's own
};

// Writes `text` into the block once the block exists and is empty, waiting at most `patience`
// for both.
Delivery deliver(const QByteArray& text, std::chrono::milliseconds patience);

// Removes a block that a killed instance left behind. Only the instance that holds the
// single-instance lock may call it: no live reader can hold the block then.
void discardStaleBlock();

QString describe(Delivery delivery);

} // namespace handoff
