#include "Unit1.h"

#include "DesignFont.h"
#include "UserDecimalSeparator.h"
#include "answers.h"
#include "ui_Unit1.h"
#include "variants.h"

#include <QEvent>
#include <QScreen>

TForm1::TForm1(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
    // Every control sets its own font, but a label measures itself at each step on the way there;
    // starting them all from the font most of them end in spares loading two font engines only to
    // drop them (a tenth of start-up's instructions). Nothing on the form draws in this font.
    setFont(DesignFont{QStringLiteral("Arial Narrow"), 24}.resolve(font()));
    ui->setupUi(this);
    // A fixed dialog frame: title, system menu and close box; no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);
    move(screen()->availableGeometry().center() - rect().center());

    connect(ui->SBtn_v, &TSpeedButton::clicked, this, &TForm1::SBtn_vClick);
    connect(ui->SBtn_p, &TSpeedButton::clicked, this, &TForm1::SBtn_pClick);
    connect(ui->SpeedButton1, &TSpeedButton::clicked, this, &TForm1::SpeedButton1Click);

    exercise::SetDecimalSeparator(UserDecimalSeparator());
}

TForm1::~TForm1() = default;

void TForm1::FormActivate() {
    exercise::SeedGenerator();
    ui->SBtn_v->click();
}

void TForm1::SBtn_vClick() {
    for (TLabel *answer : {ui->Lbl_p1, ui->Lbl_p2, ui->Lbl_p3, ui->Lbl_p4, ui->Lbl_o1, ui->Lbl_o2,
                           ui->Lbl_o3, ui->Lbl_o4})
        answer->setText(QString());

    const exercise::VariantTexts variant = exercise::NewVariant();
    TLabel *const hits[] = {ui->Lbl1, ui->Lbl2, ui->Lbl3, ui->Lbl4};
    for (std::size_t i = 0; i < std::size(hits); ++i)
        hits[i]->setText(QString::fromStdString(variant.hits[i]));
    ui->Label2->setText(QString::fromStdString(variant.caption));
}

void TForm1::SBtn_pClick() {
    TLabel *const answers[] = {ui->Lbl_p1, ui->Lbl_p2, ui->Lbl_p3, ui->Lbl_p4};
    for (int athlete = 1; athlete <= 4; ++athlete)
        answers[athlete - 1]->setText(
            QString::fromStdString(exercise::FormatFrequency(exercise::HitFrequency(athlete))));
}

void TForm1::SpeedButton1Click() {
    TLabel *const answers[] = {ui->Lbl_o1, ui->Lbl_o2, ui->Lbl_o3, ui->Lbl_o4};
    for (int athlete = 1; athlete <= 4; ++athlete)
        answers[athlete - 1]->setText(
            QString::fromStdString(exercise::FormatFrequency(exercise::MissFrequency(athlete))));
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
    // The desktop announced new regional settings: the next answers use the new separator.
    if (event->type() == QEvent::LocaleChange)
        exercise::SetDecimalSeparator(UserDecimalSeparator());
    QWidget::changeEvent(event);
}
