#pragma once
// The language picker under the main window's language button: Chinese, English and Japanese,
// with a dot at the language in use. Choosing an entry stores the language in config.ini,
// applies it to every window at once, closes the picker and emits `setlang` with the language
// index, so that the main window can do what it builds in code for that language. The picker
// also closes when the pointer leaves it.

#include <QWidget>

#include <memory>

namespace Ui {
class SetLanguage;
}

class SetLanguage : public QWidget
{
    Q_OBJECT

public:
    explicit SetLanguage(QWidget* parent);
    ~SetLanguage() override;

    // Re-applies the texts of the picker in the installed language.
    void retranslate();

    // Shows the picker right-aligned under `anchor` (a widget of the same window), or hides it
    // when it is shown.
    void toggleBelow(QWidget* anchor);

    // The language the dot marks: 1 Chinese, 2 English, 3 Japanese.
    int markedLanguage() const { return m_marked; }

signals:
    void setlang(int language);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_cnbt_clicked();
    void on_enbt_clicked();
    void on_enbt_2_clicked();

private:
    void choose(int language);
    void mark(int language);

    std::unique_ptr<Ui::SetLanguage> ui;
    int m_marked = 1;
};
