#include "textfit/textfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace textfit {
namespace {

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString where(const QWidget& window, const QWidget* widget)
{
    QString path = widget->objectName();
    for (const QWidget* parent = widget->parentWidget(); parent && parent != &window;
         parent = parent->parentWidget()) {
        if (!parent->objectName().isEmpty() && !parent->objectName().startsWith("qt_"))
            path = parent->objectName() + QLatin1Char('/') + path;
    }
    return window.objectName() + QLatin1Char('/') + path;
}

struct Need
{
    QString text;
    int needed = 0;
    int room = 0;
    bool height = false;
};

std::vector<Need> needsOf(QWidget* widget)
{
    std::vector<Need> needs;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
            return needs;
        const QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        const bool rich =
            label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (label->wordWrap() || rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            if (rich)
                document.setHtml(label->text());
            else
                document.setPlainText(label->text());
            if (label->wordWrap())
                document.setTextWidth(room.width());
            const QSizeF size = document.size();
            needs.push_back({label->text(), int(std::ceil(size.width())), room.width(), false});
            needs.push_back({label->text(), int(std::ceil(size.height())), room.height(), true});
            return needs;
        }
        needs.push_back({label->text(), widestLine(label->fontMetrics(), label->text()),
                         room.width() - std::max(label->indent(), 0), false});
        return needs;
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        if (box->text().isEmpty())
            return needs;
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const int room =
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
        needs.push_back({box->text(), widestLine(box->fontMetrics(), box->text()), room, false});
        return needs;
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        if (button->text().isEmpty())
            return needs;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        int room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
        needs.push_back(
            {button->text(), widestLine(button->fontMetrics(), button->text()), room, false});
        return needs;
    }
    if (auto* button = qobject_cast<QToolButton*>(widget)) {
        if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return needs;
        const bool iconBeside =
            !button->icon().isNull() && button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        needs.push_back({button->text(), widestLine(button->fontMetrics(), button->text()),
                         button->width() - (iconBeside ? button->iconSize().width() + 4 : 4),
                         false});
        return needs;
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        const int room =
            list->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                .width();
        for (int row = 0; row < list->count(); ++row)
            needs.push_back({list->itemText(row),
                             list->fontMetrics().horizontalAdvance(list->itemText(row)), room,
                             false});
        return needs;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // What the user types scrolls; the prompt the field shows does not.
        const QString prompt = edit->placeholderText();
        if (!prompt.isEmpty())
            needs.push_back(
                {prompt, edit->fontMetrics().horizontalAdvance(prompt), edit->width() - 8, false});
    }
    return needs;
}

} // namespace

QStringList cutTexts(const QWidget& window)
{
    QStringList cut;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(&window));
    for (QWidget* widget : widgets) {
        if (widget != &window && !widget->isVisibleTo(&window))
            continue;
        if (widget->width() <= 0 || widget->height() <= 0)
            continue;
        widget->ensurePolished();
        for (const Need& need : needsOf(widget)) {
            if (need.needed > need.room)
                cut << QStringLiteral("%1: \"%2\" needs %3 px %4, has %5")
                           .arg(where(window, widget), need.text)
                           .arg(need.needed)
                           .arg(need.height ? QStringLiteral("high") : QStringLiteral("wide"))
                           .arg(need.room);
        }
    }
    return cut;
}

} // namespace textfit
