#pragma once

#include "lists/ListReader.h"

#include <QString>

#include <functional>

class QObject;

// Reads a list file (up to 50 MB) on a thread of the pool, so the window asking keeps answering, and
// hands the contents, or what went wrong in the user's words, to `done` on the receiver's thread. Nothing
// is handed over once the receiver is gone; no exception leaves the pool's thread.
namespace ListFileRead
{
using Done = std::function<void(const ListContents& contents, const QString& error)>;

void start(const QString& path, QObject* receiver, Done done);
} // namespace ListFileRead
