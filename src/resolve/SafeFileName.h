#pragma once
#include <QString>

// The title with every control character and every \ / : * ? " < > | % replaced by "_".
// The length never changes; an empty title stays empty.
QString SafeFileName(const QString &title);
