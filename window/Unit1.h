#pragma once
// The exercise window.
//
// Its components come from Unit1.ui, created in one go in their stacking order;
// after that the only thing code changes is the text of labels. The form's font
// (fontName, fontHeight) is set before its components are made, and every one of
// them takes it, except the statement (Label1), which names its own family. The slots below
// connect the buttons to the exercise logic (exercise/): the variant button draws
// four hit counts, the two answer buttons show hit and miss frequencies.

#include "DesignFont.h"
#include "variants.h"

#include <QWidget>
#include <array>
#include <memory>

class TLabel;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    QString fontName() const { return m_designFont.family; }
    void setFontName(const QString &family);
    int fontHeight() const { return m_designFont.pixelHeight; }
    void setFontHeight(int pixels);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    // Seeds the generator and draws the first variant; runs once per window.
    void FormActivate();
    void SBtn_vClick();
    void SBtn_pClick();
    void SpeedButton1Click();

private:
    // One table column, athletes 1..4 from top to bottom.
    using Column = std::array<TLabel *, exercise::AthleteCount>;

    void showAnswers(const Column &column, double (*frequency)(int athlete));

    std::unique_ptr<Ui::TForm1> ui;
    DesignFont m_designFont;
    Column m_hitCounts{};
    Column m_hitAnswers{};
    Column m_missAnswers{};
    bool m_activated = false;
};
