#pragma once
// Window tests of the file lists: a scratch program folder whose converters are copies of the
// scripted converter, each following the script beside it and recording its arguments.

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <vector>

class filelistwindow;
class ProgressWindow;

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "[ ";
    for (const QString& text : list)
        *out << '"' << text.toStdString() << "\" ";
    *out << ']';
}

namespace fixture {

// A path in the scratch program folder.
QString program(const QString& relative);

// Places the scripted converter at `relative` with its script.
void installConverter(const QString& relative, const QString& script);
// Every converter of every kind, each ending in success.
void installSucceedingConverters();

// The folder that collects the converters' argument lists; emptied.
void resetArgumentRecords();
// The argument lists that the converter of that file name received, time stamps replaced by
// "STAMP", in no particular order.
std::vector<QStringList> recordedArguments(const QString& converterName);

// Writes a small drawing or document at `relative` and returns its path.
QString writeSource(const QString& relative, const QByteArray& bytes = "AC1015 drawing");

// Closes every modal dialog as it appears and keeps the message texts it showed.
class ModalCloser
{
public:
    ModalCloser();
    ~ModalCloser();
    QStringList messages;
    QStringList dialogs; // class names of the modal dialogs closed

private:
    class Watcher;
    friend class Watcher;
    Watcher* watcher;
};

// Waits until no row of the list runs any more.
bool waitUntilIdle(const filelistwindow& list, int timeoutMs = 20000);
ProgressWindow* row(const filelistwindow& list, int index);

} // namespace fixture
