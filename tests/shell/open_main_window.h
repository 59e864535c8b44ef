#pragma once
// The main window as the program opens it, at its first size, shown and exposed.

#include "resources/artwork.h"
#include "shell/mainwindow.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<MainWindow> openWindow()
{
    plotwise::initArtwork();
    auto window = std::make_unique<MainWindow>();
    window->resize(996, 650);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}
