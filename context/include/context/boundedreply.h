#pragma once
// Web replies, and the pictures they carry, read within the bounds of common/replylimit.h.
// A reply that passes its bound ends as a failed transfer, so every caller's failure path
// covers it.

#include "common/replylimit.h"

#include <QByteArray>
#include <QImage>

class QNetworkReply;
class QNetworkRequest;

namespace plotwise::replies {

// Asks the service for its body without gzip or deflate coding. Qt undoes a coding only
// when it asked for it itself, and then inflates each network read whole on its own thread,
// before bound() sees any of it: a few megabytes on the wire grow to gigabytes there. Every
// request whose reply is bounded asks this way; a body that comes coded all the same stays
// as it came, within the bound, and fails as unreadable.
void askUncoded(QNetworkRequest& request);

// Holds `reply` to at most `maxBytes` of body. Call it as soon as the request has been sent. The
// body stays in the reply for its finished handler to read; once more than the bound is waiting, Qt
// reads no further from the connection and the reply is aborted: it finishes with
// QNetworkReply::OperationCanceledError, like any failed transfer, and holds nothing.
void bound(QNetworkReply* reply, qint64 maxBytes = kServiceReplyBytes);

// For a caller that takes the body as it arrives, from its own readyRead slot, of a reply
// that bound() holds: the bytes now waiting, or nothing once the body has passed `maxBytes`
// in all, when the reply is aborted as bound() does.
QByteArray takeChunk(QNetworkReply* reply, qint64 maxBytes);

// Whether `reply` was aborted for passing its bound.
bool exceeded(const QNetworkReply* reply);

// The picture held in `data` (PNG, JPEG or any format whose size can be read before it is
// decoded); a null image when `data` is larger than kPictureBytes, when the size cannot be
// read first, or when either side exceeds `maxSide`. Nothing is decoded before the size has
// been checked.
QImage decodePicture(const QByteArray& data, int maxSide = kPictureSide);

} // namespace plotwise::replies
