#pragma once

// What every harness shares: the input as text or lines, and a check that ends
// the run (and so keeps the input as a finding) when a property does not hold.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "property does not hold: %s (%s:%d)\n", #condition, __FILE__, \
                         __LINE__);                                                            \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

inline QByteArray FuzzBytes(const uint8_t *Data, size_t Size)
{
    return QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size));
}

inline QString FuzzText(const uint8_t *Data, size_t Size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(Data), qsizetype(Size));
}

// The input's first byte as a small choice, the rest as text.
inline int FuzzChoice(const uint8_t *&Data, size_t &Size)
{
    if (Size == 0)
        return 0;
    const int choice = Data[0];
    ++Data;
    --Size;
    return choice;
}
