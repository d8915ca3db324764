#include "Form1Accessibility.h"

#include "Accessibility.h"
#include "AccessibleTable.h"
#include "TLabel.h"
#include "TSpeedButton.h"
#include "ui_Unit1.h"

#include <QLocale>
#include <array>

namespace {

using Column = std::array<const TLabel *, 4>;

// "Частота попаданий. Спортсмен 1, 0,84. Спортсмен 2, 0,7. …": commas and full stops only, as
// a screen reader at its usual punctuation level speaks colons and dashes aloud.
QString columnNews(const QString &heading, const Column &column) {
    QString news = heading + QLatin1Char('.');
    for (std::size_t i = 0; i < column.size(); ++i)
        news += QStringLiteral(" Спортсмен %1, %2.").arg(i + 1).arg(column[i]->text());
    return news;
}

} // namespace

void DescribeForm1ForScreenReaders(QWidget *form, const Ui::TForm1 &ui) {
    // The AT-SPI application locale; the window has no text in any other language.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    // Headings of the answer table picture, in its own pixels (assets/answer_table.svg).
    const QList<AccessibleTable::Header> headers = {
        {QStringLiteral("Номер спортсмена"), QRect(0, 0, 196, 72)},
        {QStringLiteral("Число попаданий"), QRect(196, 0, 195, 72)},
        {QStringLiteral("Частота попаданий"), QRect(391, 0, 196, 72)},
        {QStringLiteral("Частота промахов"), QRect(587, 0, 193, 72)},
    };
    const QStringList athletes = {QStringLiteral("спортсмен 1"), QStringLiteral("спортсмен 2"),
                                  QStringLiteral("спортсмен 3"), QStringLiteral("спортсмен 4")};
    new AccessibleTable(ui.Image2, QStringLiteral("Таблица ответов"), headers, athletes,
                        {ui.Label3, ui.Lbl1, ui.Lbl_p1, ui.Lbl_o1, //
                         ui.Label4, ui.Lbl2, ui.Lbl_p2, ui.Lbl_o2, //
                         ui.Label5, ui.Lbl3, ui.Lbl_p3, ui.Lbl_o3, //
                         ui.Label6, ui.Lbl4, ui.Lbl_p4, ui.Lbl_o4});

    auto *announcer = new Announcer(form);
    const Column counts = {ui.Lbl1, ui.Lbl2, ui.Lbl3, ui.Lbl4};
    const Column hits = {ui.Lbl_p1, ui.Lbl_p2, ui.Lbl_p3, ui.Lbl_p4};
    const Column misses = {ui.Lbl_o1, ui.Lbl_o2, ui.Lbl_o3, ui.Lbl_o4};
    const TLabel *caption = ui.Label2;
    // The news of a press stands in the pressed button's place, where the user goes on.
    const auto announceOn = [announcer](TSpeedButton *button, auto compose) {
        QObject::connect(button, &TSpeedButton::clicked, announcer,
                         [=] { announcer->announce(compose(), button); });
    };
    announceOn(ui.SBtn_v, [=] {
        QString news = columnNews(headers[1].text, counts);
        news.prepend(caption->text() + QStringLiteral(". "));
        news[0] = news[0].toUpper();
        return news;
    });
    announceOn(ui.SBtn_p, [=] { return columnNews(headers[2].text, hits); });
    announceOn(ui.SpeedButton1, [=] { return columnNews(headers[3].text, misses); });
}
