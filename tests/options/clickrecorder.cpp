// Stands in for the tracker facade: the panels' click reports are recorded instead of tracked.
#include "panel_fixture.h"

#include "context/tracker.h"

#include <gtest/gtest.h>

namespace {
paneltest::ReportList recorded;
} // namespace

void reportClick(const std::string& title, const std::string& module, const std::string& name,
                 const std::string& aname)
{
    EXPECT_EQ(title, currentFunction());
    EXPECT_EQ(module, std::string());
    recorded.append({QString::fromStdString(name), QString::fromStdString(aname)});
}

std::string currentFunction()
{
    return "CAD转图片";
}

paneltest::ReportList paneltest::takeReports()
{
    return std::exchange(recorded, {});
}
