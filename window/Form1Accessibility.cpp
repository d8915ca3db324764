#include "Form1Accessibility.h"

#include "Accessibility.h"
#include "AccessibleTable.h"
#include "TLabel.h"
#include "TSpeedButton.h"
#include "ui_Unit1.h"

#include <QLocale>
#include <algorithm>
#include <array>

namespace {

using Column = std::array<const TLabel *, 4>;

// 0 to 99 in words, in the feminine ("одна", "две"), as fractions count: "двадцать одна сотая".
QString feminineNumber(int n) {
    static const char *const units[] = {"ноль", "одна",  "две",  "три",    "четыре",
                                        "пять", "шесть", "семь", "восемь", "девять"};
    static const char *const teens[] = {"десять",       "одиннадцать", "двенадцать",  "тринадцать",
                                        "четырнадцать", "пятнадцать",  "шестнадцать", "семнадцать",
                                        "восемнадцать", "девятнадцать"};
    static const char *const tens[] = {
        "",          "",           "двадцать",  "тридцать",    "сорок",
        "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
    if (n < 10)
        return QString::fromUtf8(units[n]);
    if (n < 20)
        return QString::fromUtf8(teens[n - 10]);
    QString words = QString::fromUtf8(tens[n / 10]);
    if (n % 10)
        words += QLatin1Char(' ') + QString::fromUtf8(units[n % 10]);
    return words;
}

// "целая" after one (21, 31 ...), "целых" after any other count; likewise "сотая"/"сотых".
QString counted(int n, const char *one, const char *other) {
    return feminineNumber(n) + QLatin1Char(' ') +
           QString::fromUtf8(n % 10 == 1 && n % 100 != 11 ? one : other);
}

} // namespace

QString SpokenAnswer(const QString &shown) {
    // Debian's Speech Dispatcher (its symbol pre-processing) hands "0,72" to the synthesiser as
    // "0 ,72", two numbers; words reach it as they are.
    qsizetype separator = 0;
    while (separator < shown.size() && shown[separator].isDigit())
        ++separator;
    const QString whole = shown.left(separator);
    const QString fraction = shown.mid(separator + 1);
    bool wholeOk = false, fractionOk = false;
    const int wholeValue = whole.toInt(&wholeOk);
    const int fractionValue = fraction.toInt(&fractionOk);
    if (separator == shown.size() || !wholeOk || !fractionOk || wholeValue > 99 ||
        fraction.size() > 2 ||
        !std::all_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c.isDigit(); }))
        return shown; // a whole number, or nothing this exercise shows
    return counted(wholeValue, "целая", "целых") + QLatin1Char(' ') +
           (fraction.size() == 1 ? counted(fractionValue, "десятая", "десятых")
                                 : counted(fractionValue, "сотая", "сотых"));
}

namespace {

// "Частота попаданий. Спортсмен 1, ноль целых восемьдесят четыре сотых. …": commas and full
// stops only, as a screen reader at its usual punctuation level speaks colons and dashes aloud.
QString columnNews(const QString &heading, const Column &column) {
    QString news = heading + QLatin1Char('.');
    for (std::size_t i = 0; i < column.size(); ++i)
        news +=
            QStringLiteral(" Спортсмен %1, %2.").arg(i + 1).arg(SpokenAnswer(column[i]->text()));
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
