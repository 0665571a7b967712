#pragma once

#include <memory>

#include "Utility/DatabaseTestSupport.h"
#include "Utility/Setting_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/ProcessDateNames.h"

// A program database with the cheques' data module and the stored settings loaded, as
// the cheque forms find them; the settings go back to their defaults afterwards.
class ChequeModuleDatabase : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        module = std::make_unique<TTarkeen_DM>();
        LoadSettings();
        TProcessDateNames::Instance().Reset();
    }
    void TearDown() override
    {
        module.reset();
        ProgramDatabase::TearDown();
        SettingOption = TSettingOption();
        SetDefaultSettingOption(SettingOption);
    }

    std::unique_ptr<TTarkeen_DM> module;
};
