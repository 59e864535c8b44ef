#include "options/optionpanel.h"

#include "context/tracker.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

QString listStyleSheet(const QString& arrowStem)
{
    return QStringLiteral("QComboBox {\n"
                          "  border: 1px solid #c4c4c4;\n"
                          "  font: 14px \"微软雅黑\";\n"
                          "  color: rgb(51, 51, 51);\n"
                          "  background-color: rgb(255, 255, 255);\n"
                          "  padding: 0px 0px 0px 4px;\n"
                          "  combobox-popup: 0;\n"
                          "}\n"
                          "QComboBox::drop-down {\n"
                          "  subcontrol-origin: padding;\n"
                          "  subcontrol-position: top right;\n"
                          "  width: 24px;\n"
                          "  border-left: 1px solid darkgray;\n"
                          "}\n"
                          "QComboBox::down-arrow { image: url(%1-01.png); }\n"
                          "QComboBox::down-arrow:hover { image: url(%1-02.png); }\n"
                          "QComboBox::down-arrow:on { image: url(%1-03.png); }\n"
                          "QComboBox QAbstractItemView {\n"
                          "  border: 1px solid #c4c4c4;\n"
                          "  background-color: rgb(255, 255, 255);\n"
                          "  selection-background-color: rgb(225, 240, 255);\n"
                          "  selection-color: rgb(51, 51, 51);\n"
                          "  outline: 0px;\n"
                          "}\n")
        .arg(arrowStem);
}

} // namespace

OptionPanel::OptionPanel(QWidget* parent) : QFrame(parent) {}

bool OptionPanel::settingsFileExists()
{
    return ConvertSettings().fileExists();
}

std::optional<int> OptionPanel::storedIndex(ConvertOption option)
{
    return ConvertSettings().storedIndex(option);
}

void OptionPanel::storeIndex(ConvertOption option, int index)
{
    // A write that fails goes unnoticed: the list keeps showing the choice.
    ConvertSettings().setIndex(option, index);
}

void OptionPanel::reportChoice(const QString& caption, const QString& text)
{
    reportClick(currentFunction(), std::string(), caption.toStdString(), text.toStdString());
}

void OptionPanel::styleOptionLists(QWidget* frame, ArrowSet arrows)
{
    const QString styleSheet =
        listStyleSheet(arrows == ArrowSet::Wide ? QStringLiteral(":/images/btn-kuozhan")
                                                : QStringLiteral(":/images/btn-kuozhan2"));
    for (QComboBox* list : frame->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        list->setFocusPolicy(Qt::NoFocus);
        list->setStyleSheet(styleSheet);
    }
}

void OptionPanel::fillList(QComboBox* list, const QStringList& entries)
{
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(entries);
}

QString OptionPanel::captionStyleSheet(int pointSize)
{
    return QStringLiteral("color: rgb(0, 0, 0); font: %1pt \"微软雅黑\";").arg(pointSize);
}
