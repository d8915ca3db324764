#include "Unit1.h"

#include "Form1Accessibility.h"
#include "UserDecimalSeparator.h"
#include "answers.h"
#include "ui_Unit1.h"
#include "variants.h"

#include <QEvent>
#include <QScreen>

TForm1::TForm1(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
    // Designer names a form after its class; the program knows the window as Form1.
    setObjectName(QStringLiteral("Form1"));
    ui->setupUi(this);
    // A fixed dialog frame: title, system menu and close box; no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);

    m_hitCounts = {ui->Lbl1, ui->Lbl2, ui->Lbl3, ui->Lbl4};
    m_hitAnswers = {ui->Lbl_p1, ui->Lbl_p2, ui->Lbl_p3, ui->Lbl_p4};
    m_missAnswers = {ui->Lbl_o1, ui->Lbl_o2, ui->Lbl_o3, ui->Lbl_o4};
    connect(ui->SBtn_v, &TSpeedButton::clicked, this, &TForm1::SBtn_vClick);
    connect(ui->SBtn_p, &TSpeedButton::clicked, this, &TForm1::SBtn_pClick);
    connect(ui->SpeedButton1, &TSpeedButton::clicked, this, &TForm1::SpeedButton1Click);

    exercise::SetDecimalSeparator(UserDecimalSeparator());
    DescribeForm1ForScreenReaders(this, *ui);
}

TForm1::~TForm1() = default;

void TForm1::setFontName(const QString &family) {
    m_designFont.family = family;
    setFont(m_designFont.resolve(font()));
}

void TForm1::setFontHeight(int pixels) {
    m_designFont.pixelHeight = pixels;
    setFont(m_designFont.resolve(font()));
}

void TForm1::FormActivate() {
    exercise::SeedGenerator();
    ui->SBtn_v->click();
}

void TForm1::SBtn_vClick() {
    for (const Column *answers : {&m_hitAnswers, &m_missAnswers})
        for (TLabel *answer : *answers)
            answer->setText(QString());

    const exercise::VariantTexts variant = exercise::NewVariant();
    for (std::size_t i = 0; i < m_hitCounts.size(); ++i)
        m_hitCounts[i]->setText(QString::fromStdString(variant.hits[i]));
    ui->Label2->setText(QString::fromStdString(variant.caption));
}

void TForm1::SBtn_pClick() {
    showAnswers(m_hitAnswers, exercise::HitFrequency);
}

void TForm1::SpeedButton1Click() {
    showAnswers(m_missAnswers, exercise::MissFrequency);
}

void TForm1::showAnswers(const Column &column, double (*frequency)(int athlete)) {
    for (std::size_t i = 0; i < column.size(); ++i)
        column[i]->setText(
            QString::fromStdString(exercise::FormatFrequency(frequency(int(i) + 1))));
}

bool TForm1::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
        // Not every platform activates a newly shown window (X11 without a window
        // manager never does), so ask for it, and do not wait for it to draw the
        // first variant: the user must never meet the stored texts.
        if (!m_activated)
            activateWindow();
        [[fallthrough]];
    case QEvent::WindowActivate:
        if (!m_activated) {
            m_activated = true;
            FormActivate();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TForm1::changeEvent(QEvent *event) {
    // New regional settings were announced: the next answers use the separator read now (on
    // Linux the same as at start, see UserDecimalSeparator.h).
    if (event->type() == QEvent::LocaleChange)
        exercise::SetDecimalSeparator(UserDecimalSeparator());
    QWidget::changeEvent(event);
}
