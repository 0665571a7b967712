// Theme documents: any document gives a theme or a message, never a crash; a
// colour attribute that is not nine digits leaves the default.
#include "FuzzSupport.h"
#include "Utility/Theme_UNT.h"
#include "support/ScriptedMessagePresenter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static TScriptedMessagePresenter presenter;
    const int index = FuzzChoice(Data, Size) % 4;
    TTheme theme;
    presenter.Shown.clear();
    LoadTheme(FuzzBytes(Data, Size), quint8(index), theme);
    // A document that could not be read changes nothing.
    if (!presenter.Shown.isEmpty())
        FUZZ_CHECK(theme == TTheme());
    bool ok = false;
    const QString colour = FuzzText(Data, Size).left(12);
    StrToThemeColor(colour, &ok);
    if (ok)
        FUZZ_CHECK(colour.size() == 9);
    return 0;
}
