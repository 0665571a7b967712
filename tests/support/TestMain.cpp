#include <gtest/gtest.h>

#include <QApplication>

#include "platform/app/ApplicationSetup.h"

int main(int argc, char **argv)
{
    // Widget tests run offscreen unless a test run asks for a real window server.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    Tarkeen::ConfigureApplication(app);
    return RUN_ALL_TESTS();
}
