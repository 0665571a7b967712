#include <gtest/gtest.h>

#include "platform/seal/Seal.h"

namespace {

using Tarkeen::Seal::Key;

Key KeyOf(unsigned char Fill)
{
    Key key;
    key.fill(Fill);
    return key;
}

TEST(Seal, OpensOnlyUnderItsOwnKeyAndUnaltered)
{
    const QByteArray plain = QByteArrayLiteral("text of the program");
    const QByteArray sealed = Tarkeen::Seal::SealBytes(plain, KeyOf(1));
    ASSERT_FALSE(sealed.isEmpty());
    EXPECT_FALSE(sealed.contains(plain));
    EXPECT_EQ(Tarkeen::Seal::OpenSealedBytes(sealed, KeyOf(1)).value_or("?"), plain);

    struct Case { const char *name; QByteArray sealed; Key key; };
    QByteArray altered = sealed;
    altered[altered.size() / 2] = char(altered.at(altered.size() / 2) ^ 0x10);
    const Case refused[] = {
        {"another key", sealed, KeyOf(2)},
        {"one bit changed", altered, KeyOf(1)},
        {"cut short", sealed.left(sealed.size() - 1), KeyOf(1)},
        {"shorter than its header", sealed.left(8), KeyOf(1)},
        {"empty", QByteArray(), KeyOf(1)},
    };
    for (const Case &c : refused)
        EXPECT_FALSE(Tarkeen::Seal::OpenSealedBytes(c.sealed, c.key).has_value()) << c.name;
}

TEST(Seal, WipeLeavesOnlyZeros)
{
    QByteArray bytes = QByteArrayLiteral("secret");
    Tarkeen::Seal::Wipe(bytes);
    EXPECT_EQ(bytes, QByteArray(6, '\0'));
}

}  // namespace
