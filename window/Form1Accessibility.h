#pragma once

namespace Ui {
class TForm1;
}
class QString;
class QWidget;

// Describes the exercise window to screen readers: the answer table as a table whose column
// headers are the headings drawn in its picture and whose rows are the athletes, each label
// in it named by its column and athlete too; and after every click on a button (and for the
// first variant, once the window is active) the news in one short Russian message (the new
// variant's counts, or the column of answers, each with its athlete). Its application
// language is Russian whatever the locale, as its texts are.
// Called once, at the end of the window's constructor: the messages are composed from the
// labels after the window's own click handlers have run.
void DescribeForm1ForScreenReaders(QWidget *form, const Ui::TForm1 &ui);

// How the news says an answer shown as shown: a decimal fraction in words ("0,72": "ноль целых
// семьдесят две сотых", whatever the separator), anything else as it is shown ("1", "72").
QString SpokenAnswer(const QString &shown);
