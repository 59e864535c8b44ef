#include "dialogs/menuw.h"
#include "dialogs/setlanguage.h"

#include "context/configfile.h"
#include "context/language.h"
#include "scratch/scratchfolder.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using plotwise::Language;

constexpr int kChinese = static_cast<int>(Language::Chinese);
constexpr int kEnglish = static_cast<int>(Language::English);
constexpr int kJapanese = static_cast<int>(Language::Japanese);

// A caption without the spaces that place it beside its icon.
std::string textOf(const QWidget& window, const char* button)
{
    return window.findChild<QPushButton*>(QString::fromLatin1(button))
        ->text()
        .trimmed()
        .toStdString();
}

// QApplication posts LanguageChange to the windows; they relabel when it arrives.
void deliverLanguageChange()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

class LanguageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        plotwise::applyLanguage(kChinese);
        deliverLanguageChange();
    }
};

TEST_F(LanguageTest, AFormFollowsTheAppliedLanguageThereAndBack)
{
    QWidget window;
    menuW menu(&window);
    ASSERT_EQ(textOf(menu, "aboutBtn"), "关于我们");

    const struct
    {
        int language;
        const char* about;
        const char* settings;
    } cases[] = {
        {kEnglish, "About", "Settings"}, {kJapanese, "製品情報", "設定"},
        {kChinese, "关于我们", "设置"},  {kEnglish, "About", "Settings"},
        {kChinese, "关于我们", "设置"},
    };
    for (const auto& step : cases) {
        EXPECT_TRUE(plotwise::applyLanguage(step.language));
        EXPECT_EQ(plotwise::appliedLanguage(), step.language);
        deliverLanguageChange();
        EXPECT_EQ(textOf(menu, "aboutBtn"), step.about) << step.language;
        EXPECT_EQ(textOf(menu, "settingBtn"), step.settings) << step.language;
    }
}

TEST_F(LanguageTest, QtsOwnTextsFollowToo)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_TRUE(plotwise::applyLanguage(kJapanese));
    EXPECT_EQ(cancel(), QString::fromUtf8("キャンセル"));
    ASSERT_TRUE(plotwise::applyLanguage(kChinese));
    EXPECT_EQ(cancel(), QString::fromUtf8("取消"));
    ASSERT_TRUE(plotwise::applyLanguage(kEnglish));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}

TEST_F(LanguageTest, AnIndexThatNamesNoLanguageGivesChinese)
{
    ASSERT_TRUE(plotwise::applyLanguage(kEnglish));
    for (int index : {0, 4, -1}) {
        EXPECT_FALSE(plotwise::applyLanguage(index)) << index;
        EXPECT_EQ(plotwise::appliedLanguage(), kChinese);
        EXPECT_EQ(QCoreApplication::translate("menuW", "   关于我们"),
                  QString::fromUtf8("   关于我们"));
    }
}

TEST(StoredLanguage, ChineseWhenMissingOrNoLanguage)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    const ConfigFile config;
    EXPECT_EQ(plotwise::languageIndex(config), kChinese); // no file at all
    const struct
    {
        const char* file;
        int expected;
    } cases[] = {
        {"[core]\nlang=2\n", kEnglish}, {"[core]\nlang=3\n", kJapanese},
        {"[core]\nlang=1\n", kChinese}, {"[core]\nlang=7\n", kChinese},
        {"[core]\nlang=\n", kChinese},  {"[Install]\nProductType=3\n", kChinese},
    };
    for (const auto& step : cases) {
        scratch::writeProgramFile(QStringLiteral("config.ini"), step.file);
        EXPECT_EQ(plotwise::languageIndex(config), step.expected) << step.file;
    }
}

TEST(ProductTitle, ByLanguageAndProductType)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    // ProductName in GB2312: "图纸转换器".
    scratch::writeProgramFile(QStringLiteral("config.ini"),
                              QByteArray("[Install]\nProductName=\xcd\xbc\xd6\xbd\xd7\xaa\xbb\xbb"
                                         "\xc6\xf7\nProductNameEN=Drawing Converter\n"
                                         "ProductType=5\n"));
    const ConfigFile config;
    EXPECT_EQ(plotwise::productTitle(kChinese, config), QString::fromUtf8("图纸转换器"));
    EXPECT_EQ(plotwise::productTitle(kEnglish, config), QStringLiteral("Drawing Converter"));
    EXPECT_EQ(plotwise::productTitle(kJapanese, config),
              QString::fromUtf8("VelmoraCADからJPGに変換コンバーター"));
    EXPECT_EQ(plotwise::productTitle(0, config), QString());

    const struct
    {
        int productType;
        const char* title;
    } japanese[] = {
        {0, "VelmoraCADコンバーター"},
        {6, "VelmoraCADからPDFに変換コンバーター"},
        {11, "VelmoraDWGからJPGに変換コンバーター"},
        {16, "VelmoraPDFからDWGに変換コンバーター"},
        {17, "VelmoraCADハイバージョンからローバージョンに変換コンバーター"},
        {18, ""},
        {-1, ""},
    };
    for (const auto& step : japanese) {
        scratch::writeProgramFile(QStringLiteral("config.ini"),
                                  "[Install]\nProductType=" + QByteArray::number(step.productType));
        EXPECT_EQ(plotwise::productTitle(kJapanese, config), QString::fromUtf8(step.title))
            << step.productType;
    }
}

TEST(LanguagePicker, ChoosingStoresAppliesAndReportsTheLanguage)
{
    RUN_IN_SCRATCH_PROGRAM_FOLDER();
    // The setup package's texts must survive the write of core/lang byte for byte.
    const QByteArray install("[Install]\nProductName=\xcd\xbc\xd6\xbd\nProductType=3\n");
    scratch::writeProgramFile(QStringLiteral("config.ini"), install);
    QWidget window;
    window.resize(400, 300);
    QPushButton anchor(&window);
    anchor.setGeometry(300, 15, 30, 30);
    SetLanguage picker(&window);
    window.show();
    EXPECT_EQ(picker.markedLanguage(), kChinese);
    EXPECT_FALSE(picker.isVisible());

    picker.toggleBelow(&anchor);
    ASSERT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.geometry().right(), anchor.geometry().right());
    EXPECT_EQ(picker.y(), anchor.geometry().bottom() + 1);

    QSignalSpy chosen(&picker, &SetLanguage::setlang);
    QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("enbt_2")), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), kJapanese);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.markedLanguage(), kJapanese);
    EXPECT_EQ(plotwise::appliedLanguage(), kJapanese);
    EXPECT_EQ(ConfigFile().language(0), kJapanese);
    QFile file(scratch::programFolder().filePath(QStringLiteral("config.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith(install));
    deliverLanguageChange();
    EXPECT_EQ(textOf(picker, "enbt_2"), "日本語");

    // A picker built later marks the language in use.
    SetLanguage later(&window);
    EXPECT_EQ(later.markedLanguage(), kJapanese);

    QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("cnbt")), Qt::LeftButton);
    EXPECT_EQ(ConfigFile().language(0), kChinese);
    EXPECT_EQ(plotwise::appliedLanguage(), kChinese);
    deliverLanguageChange();
    EXPECT_EQ(textOf(picker, "enbt_2"), "日文");

    picker.toggleBelow(&anchor);
    picker.toggleBelow(&anchor);
    EXPECT_FALSE(picker.isVisible());
}

} // namespace

TEST_F(LanguageTest, ImagesWithCaptionsFollowTheLanguage)
{
    const QString captioned = QStringLiteral(":/images/btn-dezc-01.png");
    ASSERT_TRUE(plotwise::applyLanguage(kChinese));
    const QImage chinese = QPixmap(captioned).toImage();
    // A widget styled before the change takes its image again afterwards.
    QPushButton styled;
    styled.setFixedSize(140, 30);
    styled.setStyleSheet(
        QStringLiteral("QPushButton{border:0px;background-image: url(%1);}").arg(captioned));
    const QImage styledChinese = styled.grab().toImage();

    ASSERT_TRUE(plotwise::applyLanguage(kEnglish));
    deliverLanguageChange();
    const QImage english = QPixmap(captioned).toImage();
    EXPECT_EQ(english.size(), chinese.size());
    EXPECT_NE(english, chinese);
    EXPECT_NE(styled.grab().toImage(), styledChinese);

    ASSERT_TRUE(plotwise::applyLanguage(kJapanese));
    const QImage japanese = QPixmap(captioned).toImage();
    EXPECT_NE(japanese, chinese);
    EXPECT_NE(japanese, english);

    ASSERT_TRUE(plotwise::applyLanguage(kChinese));
    EXPECT_EQ(QPixmap(captioned).toImage(), chinese);
    EXPECT_EQ(styled.grab().toImage(), styledChinese);
}
