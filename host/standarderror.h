// What a call writes to the process's standard error, taken from it: a library that prints
// its complaints there (libpng) has them become part of a message instead of loose lines.
// The descriptor is redirected for the call's length, so another thread's lines would be
// taken too.
#pragma once

#include <QStringList>
#include <functional>

// The lines, trimmed, without empty ones; standard error as it was when the call returns.
QStringList capturedStandardError(const std::function<void()>& call);
