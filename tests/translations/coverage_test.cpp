// The English and Japanese translations against the forms as they stand: every entry of the
// .ts files is translated, every text of every form has its translation, and no translated
// caption needs more room than its widget gives it.

#include "context/language.h"
#include "resources/artwork.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QTranslator>
#include <QUiLoader>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct FormText
{
    QString context;
    QString source;
    QString disambiguation;
};

// The translatable texts of a form, as uic passes them to the translator: the form's class is
// the context, a string's comment its disambiguation. Style sheets and strings marked notr
// are not looked up.
std::vector<FormText> formTexts(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    QXmlStreamReader xml(&file);
    std::vector<FormText> texts;
    QString context;
    QString property;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("class") && context.isEmpty()) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("property") ||
                   xml.name() == QLatin1String("attribute")) {
            property = xml.attributes().value(QLatin1String("name")).toString();
        } else if (xml.name() == QLatin1String("string")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const bool notr = attributes.value(QLatin1String("notr")) == QLatin1String("true");
            const QString comment = attributes.value(QLatin1String("comment")).toString();
            const QString text = xml.readElementText();
            if (!notr && !text.isEmpty() && property != QLatin1String("styleSheet"))
                texts.push_back({context, text, comment});
        }
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(path) << ": " << qPrintable(xml.errorString());
    return texts;
}

QStringList formFiles()
{
    QStringList files;
    const QDir forms(QStringLiteral(PLOTWISE_FORMS_DIR));
    for (const QString& name : forms.entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name))
        files << forms.filePath(name);
    return files;
}

const char* const kLanguages[] = {"en", "ja"};

std::unique_ptr<QTranslator> programTranslator(const char* language)
{
    auto translator = std::make_unique<QTranslator>();
    EXPECT_TRUE(translator->load(QStringLiteral(":/translations/plotwise_%1.qm").arg(language)));
    return translator;
}

TEST(Translations, EveryEntryOfTheTsFilesIsTranslated)
{
    const QStringList files = QStringLiteral(PLOTWISE_TS_FILES).split(QLatin1Char('|'));
    ASSERT_EQ(files.size(), 2);
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        QXmlStreamReader xml(&file);
        int messages = 0;
        QString context;
        QString source;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                ++messages;
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                const QString translation = xml.readElementText();
                EXPECT_TRUE(type.isEmpty())
                    << qPrintable(path) << ": " << qPrintable(context) << " \""
                    << qPrintable(source) << "\" is " << qPrintable(type);
                EXPECT_FALSE(translation.isEmpty())
                    << qPrintable(path) << ": " << qPrintable(context) << " \""
                    << qPrintable(source) << "\" has no translation";
            }
        }
        EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
        EXPECT_GT(messages, 100) << qPrintable(path);
    }
}

TEST(Translations, EveryTextOfEveryFormHasItsTranslation)
{
    const QStringList forms = formFiles();
    ASSERT_GT(forms.size(), 20);
    for (const char* language : kLanguages) {
        const auto translator = programTranslator(language);
        for (const QString& form : forms) {
            for (const FormText& text : formTexts(form)) {
                EXPECT_FALSE(translator
                                 ->translate(qPrintable(text.context), qPrintable(text.source),
                                             text.disambiguation.isEmpty()
                                                 ? nullptr
                                                 : qPrintable(text.disambiguation))
                                 .isEmpty())
                    << language << ": " << qPrintable(QFileInfo(form).fileName()) << " \""
                    << qPrintable(text.source) << "\"";
            }
        }
    }
}

// The width that `widget` gives its caption, or -1 for a widget whose caption is not checked.
int roomForCaption(QWidget* widget, QString* caption)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->wordWrap() || label->text().contains(QLatin1Char('<')))
            return -1;
        *caption = label->text();
        const int indent = label->indent() > 0 ? label->indent() : 0;
        return label->contentsRect().width() - 2 * label->margin() - indent;
    }
    if (auto* checkBox = qobject_cast<QCheckBox*>(widget)) {
        *caption = checkBox->text();
        QStyleOptionButton option;
        option.initFrom(checkBox);
        option.text = checkBox->text();
        return checkBox->style()
            ->subElementRect(QStyle::SE_CheckBoxContents, &option, checkBox)
            .width();
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        *caption = button->text();
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()
            ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
            .width();
    }
    if (auto* button = qobject_cast<QToolButton*>(widget)) {
        // The style draws an icon beside the caption at its size and 4 pixels more.
        *caption = button->text();
        const bool iconBeside =
            !button->icon().isNull() && button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        return button->width() - (iconBeside ? button->iconSize().width() + 4 : 4);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        *caption = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        return edit->width() - 8;
    }
    return -1;
}

struct Caption
{
    QString name;
    QString text;
    int needed = 0;
    int room = 0;
    int lines = 0;
};

// Every caption of the form at `path` as the loader builds it in the installed language.
std::vector<Caption> captionsOf(const QString& path)
{
    QUiLoader loader;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::unique_ptr<QWidget> form(loader.load(&file));
    if (!form)
        return {};
    form->setAttribute(Qt::WA_DontShowOnScreen);
    form->show();
    QCoreApplication::processEvents();
    std::vector<Caption> captions;
    const QList<QWidget*> widgets = form->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        widget->ensurePolished();
        if (widget->width() <= 0 || widget->height() <= 0)
            continue;
        QString text;
        const int room = roomForCaption(widget, &text);
        if (room < 0 || text.isEmpty())
            continue;
        const QStringList lines = text.split(QLatin1Char('\n'));
        int needed = 0;
        for (const QString& line : lines)
            needed = std::max(needed, widget->fontMetrics().horizontalAdvance(line));
        captions.push_back({widget->objectName(), text, needed, room, int(lines.size())});
    }
    return captions;
}

TEST(Translations, EveryTranslatedCaptionFitsItsWidget)
{
    plotwise::installFonts();
    for (const QString& form : formFiles()) {
        ASSERT_TRUE(plotwise::applyLanguage(static_cast<int>(plotwise::Language::Chinese)));
        const std::vector<Caption> chinese = captionsOf(form);
        for (int language : {static_cast<int>(plotwise::Language::English),
                             static_cast<int>(plotwise::Language::Japanese)}) {
            ASSERT_TRUE(plotwise::applyLanguage(language));
            const std::vector<Caption> translated = captionsOf(form);
            ASSERT_EQ(translated.size(), chinese.size()) << qPrintable(form);
            for (std::size_t i = 0; i < translated.size(); ++i) {
                const Caption& source = chinese[i];
                const Caption& caption = translated[i];
                // A caption that does not fit in Chinese either is the layout's, not the
                // translation's.
                if (source.needed > source.room)
                    continue;
                EXPECT_LE(caption.needed, caption.room)
                    << "language " << language << ", " << qPrintable(QFileInfo(form).fileName())
                    << " " << qPrintable(caption.name) << ": \"" << qPrintable(caption.text)
                    << "\" needs " << caption.needed << " px";
                EXPECT_LE(caption.lines, source.lines)
                    << qPrintable(caption.name) << ": \"" << qPrintable(caption.text) << "\"";
            }
        }
    }
    plotwise::applyLanguage(static_cast<int>(plotwise::Language::Chinese));
}

} // namespace
