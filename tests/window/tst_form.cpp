/*
 * Drives the window as a user and as a screen reader would, and checks its stored layout, its
 * texts, the decimal separator and its accessibility tree. Before each test init clears the locale
 * settings, resets the exercise and builds a new form, which stays hidden until the test shows it.
 * The hit counts are globals in the exercise namespace: showing the form draws them at random, so
 * a test that needs known numbers writes them afterwards and then clicks a button to have them
 * written out as frequencies. The accessibility tests look at the same form through Qt's
 * interfaces.
 */
#include "ResetExercise.h"
#include "TImage.h"
#include "TLabel.h"
#include "TSpeedButton.h"
#include "TXPManifest.h"
#include "Unit1.h"
#include "variants.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <memory>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

// The order counts: answers() returns texts in this order, so the first four are the hit
// frequencies and the last four the miss frequencies, athletes 1 to 4 in each.
const QStringList AnswerLabels = {"Lbl_p1", "Lbl_p2", "Lbl_p3", "Lbl_p4",
                                  "Lbl_o1", "Lbl_o2", "Lbl_o3", "Lbl_o4"};
const QString Statement = "Четыре спортсмена сделали по 100 выстрелов по мишеням. Для каждого "
                          "спортсмена определите частоту попаданий по мишени и частоту промахов.";

// The user changes the regional settings: elsewhere the locale in the environment; on Windows
// the decimal symbol that the settings dialog writes (none: the locale's own).
void setRegionalSettings(const char *variable, const char *locale, const wchar_t *windowsSymbol) {
#if defined(Q_OS_WIN)
    Q_UNUSED(variable);
    Q_UNUSED(locale);
    const wchar_t *key = L"Control Panel\\International";
    // An empty symbol removes the value, which is how init undoes what an earlier test wrote.
    // Otherwise the size is in bytes and includes the closing null: for "," it is (1 + 1) * 2 = 4.
    if (*windowsSymbol)
        RegSetKeyValueW(HKEY_CURRENT_USER, key, L"sDecimal", REG_SZ, windowsSymbol,
                        static_cast<DWORD>((wcslen(windowsSymbol) + 1) * sizeof(wchar_t)));
    else
        RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"sDecimal");
#else
    Q_UNUSED(windowsSymbol);
    // This changes the environment of the process and tells the window nothing. A test must then
    // build a new form or send it a LocaleChange event.
    qputenv(variable, locale);
#endif
}

// Hit counts whose answers show each way a frequency is written: two decimals, a whole number,
// a dropped trailing zero.
void setHits(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth) {
    // Writes the globals and redraws nothing, so a click has to follow. With 74, 100, 61 and 90
    // the hit frequencies are 0.74, 1, 0.61 and 0.9, and the misses 0.26, 0, 0.39 and 0.1.
    exercise::Hits1 = first;
    exercise::Hits2 = second;
    exercise::Hits3 = third;
    exercise::Hits4 = fourth;
}

// In column order, so the table's column number is the index.
const QStringList Headings = {"Номер спортсмена", "Число попаданий", "Частота попаданий",
                              "Частота промахов"};

// Walks the tree depth first and adds two strings per object, its name and its description. Empty
// ones go in as well, which does not disturb a search for a character.
void collectNames(QAccessibleInterface *iface, QStringList &names) {
    names << iface->text(QAccessible::Name) << iface->text(QAccessible::Description);
    for (int i = 0; i < iface->childCount(); ++i)
        collectNames(iface->child(i), names);
}

} // namespace

// The form is the one piece of state. A test that needs other regional settings at construction
// assigns a second form over the one from init; the new one is built before the old one is
// destroyed.
class tst_Form : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    // A missing component ends the whole run through qFatal, so callers can use the result without
    // a null check. The type is TLabel unless another is named.
    template <typename T = TLabel> T *child(const QString &name) const {
        T *found = form->findChild<T *>(name);
        if (!found)
            qFatal("no component %s", qPrintable(name));
        return found;
    }
    QString text(const QString &name) const { return child(name)->text(); }
    void click(const QString &button) {
        // The point lies inside all three buttons, the smallest of which is 170 by 30.
        QTest::mouseClick(child<TSpeedButton>(button), Qt::LeftButton, {}, QPoint(20, 10));
    }
    QStringList answers() const {
        QStringList texts;
        for (const QString &name : AnswerLabels)
            texts << text(name);
        return texts;
    }

    // Qt makes the interface on demand, keeps it in its cache and owns it: callers must not delete
    // it. Repeated queries give the same pointer, so tests can compare interfaces by address.
    QAccessibleInterface *windowAccessible() const {
        return QAccessible::queryAccessibleInterface(form.get());
    }
    // Null when no child has the table role, so the caller has to check.
    QAccessibleInterface *tableAccessible() const {
        for (int i = 0; i < windowAccessible()->childCount(); ++i)
            if (windowAccessible()->child(i)->role() == QAccessible::Table)
                return windowAccessible()->child(i);
        return nullptr;
    }
    // The list is collected anew on each call because the window replaces its notification. Tests
    // keep the unique id over a click, not the pointer.
    QList<QAccessibleInterface *> notifications() const {
        QList<QAccessibleInterface *> found;
        for (int i = 0; i < windowAccessible()->childCount(); ++i)
            if (windowAccessible()->child(i)->role() == QAccessible::Notification)
                found << windowAccessible()->child(i);
        return found;
    }

    // show() returns before the window system has put the window on screen, hence the wait.
    void showForm() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

private slots:
    void init() {
        // LC_ALL outranks LC_NUMERIC, which outranks LANG. Both must go, or a value from the
        // caller's environment or an earlier test would hide the LANG set below. This happens
        // before the form is built, so it starts with "." as separator.
        qunsetenv("LC_ALL");
        qunsetenv("LC_NUMERIC");
        setRegionalSettings("LANG", "C.UTF-8", L"");
        ResetExercise();
        form = std::make_unique<TForm1>();
    }
    void cleanup() { form.reset(); }

    // Each row's name is also the component's object name, by which the test finds the widget.
    void storedDefinition_data() {
        QTest::addColumn<int>("index"); // stacking order: the table labels lie on the table picture
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QColor>("color"); // invalid: the palette's window text
        QTest::addColumn<bool>("transparent");

        // Sizes in pixels, as the fonts give them: Liberation Sans (for Arial) and Liberation
        // Sans Narrow (for Arial Narrow) at 24 px with full hinting, 96 dpi.
        const QColor none, blue(Qt::blue);
        const char *narrow = "Arial Narrow";
        auto row = [](const char *name, int index, const char *kind, QRect geometry,
                      const QString &text, const char *family, QColor color, bool transparent) {
            // The values must be streamed in the order and with the types of the columns added
            // above; Qt Test matches them by position.
            QTest::newRow(name) << index << QString(kind) << geometry << text << QString(family)
                                << color << transparent;
        };
        row("Image1", 0, "TImage", {8, 8, 200, 200}, {}, "", none, false);
        row("Label1", 1, "TLabel", {208, 64, 569, 83}, Statement, "Arial", none, false); // 3 lines
        row("Image2", 2, "TImage", {2, 251, 780, 236}, {}, "", none, false);
        // Stored text, which the window replaces when it is shown. The same goes for the "99" and
        // "1" in the labels below: a digit is 11 pixels wide, so they measure 22 and 11.
        row("Label2", 3, "TLabel", {8, 216, 90, 27}, "вариант 1", narrow, QColor(Qt::red), false);
        row("Label3", 4, "TLabel", {80, 330, 11, 27}, "1", narrow, blue, true);
        row("Label4", 5, "TLabel", {80, 372, 11, 27}, "2", narrow, blue, true);
        row("Label5", 6, "TLabel", {80, 412, 11, 27}, "3", narrow, blue, true);
        row("Label6", 7, "TLabel", {80, 452, 11, 27}, "4", narrow, blue, true);
        row("Lbl1", 8, "TLabel", {280, 330, 22, 27}, "99", narrow, blue, true);
        row("Lbl2", 9, "TLabel", {280, 372, 11, 27}, "1", narrow, blue, true);
        row("Lbl3", 10, "TLabel", {280, 412, 11, 27}, "1", narrow, blue, true);
        row("Lbl4", 11, "TLabel", {280, 452, 11, 27}, "1", narrow, blue, true);
        row("SBtn_v", 12, "TSpeedButton", {568, 216, 209, 30}, "выбор варианта", narrow, none,
            false);
        row("SBtn_p", 13, "TSpeedButton", {407, 496, 170, 30}, "ответ", narrow, none, false);
        row("SpeedButton1", 14, "TSpeedButton", {599, 496, 170, 30}, "ответ", narrow, none, false);
        row("Lbl_p1", 15, "TLabel", {472, 330, 22, 27}, "99", narrow, blue, true);
        row("Lbl_p2", 16, "TLabel", {472, 372, 11, 27}, "1", narrow, blue, true);
        row("Lbl_p3", 17, "TLabel", {472, 412, 11, 27}, "1", narrow, blue, true);
        row("Lbl_p4", 18, "TLabel", {472, 452, 11, 27}, "1", narrow, blue, true);
        row("Lbl_o1", 19, "TLabel", {672, 330, 22, 27}, "99", narrow, blue, true);
        row("Lbl_o2", 20, "TLabel", {672, 372, 11, 27}, "1", narrow, blue, true);
        row("Lbl_o3", 21, "TLabel", {672, 412, 11, 27}, "1", narrow, blue, true);
        row("Lbl_o4", 22, "TLabel", {672, 452, 11, 27}, "1", narrow, blue, true);
        // The empty family makes the test skip the font checks for this row, as it does for the
        // two pictures.
        row("XPManifest1", 23, "TXPManifest", {0, 0, 0, 0}, {}, "", none, false);
    }
    // The window before it is shown: every component as stored, in stacking order.
    void storedDefinition() {
        QFETCH(int, index);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(QColor, color);
        QFETCH(bool, transparent);

        const QObjectList components = form->children();
        // The rows count from 0 to 23. One more or one less child of any kind would fail here, and
        // would also shift the indexes compared below.
        QCOMPARE(components.size(), 24);
        QWidget *widget = child<QWidget>(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(components.indexOf(widget), index);
        // The class name has to match exactly; a cast would also accept a derived class.
        QCOMPARE(widget->metaObject()->className(), kind.toLatin1());
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);

        if (!family.isEmpty()) {
            const QFont font = widget->font();
            // The font still asks for the design's family, while QFontInfo below tells which
            // installed family stands in for it. value(0) gives an empty string if the list is
            // empty.
            QCOMPARE(font.families().value(0), family);
            QCOMPARE(font.pixelSize(), 24);
            QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
            const QString substitute =
                family == "Arial" ? "Liberation Sans" : "Liberation Sans Narrow";
            QCOMPARE(QFontInfo(font).family(), substitute);
        }
        if (auto *label = qobject_cast<TLabel *>(widget)) {
            QCOMPARE(label->text(), text);
            // Two invalid colors compare equal, so rows with none check that the label has no
            // color of its own.
            QCOMPARE(label->color(), color);
            QCOMPARE(label->isTransparent(), transparent);
        } else if (auto *button = qobject_cast<TSpeedButton *>(widget)) {
            QCOMPARE(button->text(), text);
        } else if (!qobject_cast<TImage *>(widget)) {
            // What is neither label, button nor picture is the theming component. This attribute
            // keeps it off the screen even when its parent is shown.
            QVERIFY(widget->testAttribute(Qt::WA_DontShowOnScreen));
        }
    }

    void frame() {
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Теория вероятности (Тарвелин)"));
        QCOMPARE(form->size(), QSize(784, 562));
        // Minimum and maximum equal the size, so the window cannot be resized.
        QCOMPARE(form->minimumSize(), QSize(784, 562));
        QCOMPARE(form->maximumSize(), QSize(784, 562));
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowContextHelpButtonHint)));
        QCOMPARE(form->backgroundRole(), QPalette::Button);
    }

    void startsOnVariantOneWithEmptyAnswers() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(text("Label2"), QStringLiteral("вариант 1"));
        // Read after the window is shown, since showing it draws the counts. They are random, so
        // the test checks their range, 61 to 100 inclusive, and that each label shows its global.
        const std::int32_t hits[] = {exercise::Hits1, exercise::Hits2, exercise::Hits3,
                                     exercise::Hits4};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(hits[i] >= 61 && hits[i] <= 100);
            QCOMPARE(text("Lbl" + QString::number(i + 1)), QString::number(hits[i]));
        }
        QCOMPARE(answers(), QStringList(8, QString()));
        for (const QString &name : AnswerLabels) // an empty label is one blank wide
            QCOMPARE(child(name)->size(), QSize(5, 27));
    }

    void activatesOnlyOnce() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The counter is one ahead of the label: it holds 2 while variant 1 is shown. Another draw
        // would move it on, so an unchanged 2 proves that none took place.
        QCOMPARE(exercise::VariantNo, 2);
        // Sent directly, the events are handled before sendEvent returns and may live on the
        // stack.
        QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
        QApplication::sendEvent(form.get(), &deactivate);
        QApplication::sendEvent(form.get(), &activate);
        form->hide();
        form->show();
        QCOMPARE(exercise::VariantNo, 2);
        QCOMPARE(text("Label2"), QStringLiteral("вариант 1"));
    }

    void answerColumnsFollowTheirButtons() {
        setRegionalSettings("LC_ALL", "ru_RU.UTF-8", L",");
        // Built again because the form from init was made under the C locale.
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Must come after the form is shown, or the random draw would overwrite these counts.
        setHits(74, 100, 61, 90);

        // The hit column fills and the miss column stays empty. 90 of 100 gives "0,9", not "0,90",
        // and 100 gives a bare "1".
        click("SBtn_p");
        const QStringList hitsOnly = {"0,74", "1", "0,61", "0,9", "", "", "", ""};
        QCOMPARE(answers(), hitsOnly);
        click("SBtn_p"); // again: the same texts
        QCOMPARE(answers(), hitsOnly);
        // Misses are 100 less the hits: 26, 0, 39 and 10, written "0,26", "0", "0,39" and "0,1".
        // The hit column keeps its texts.
        click("SpeedButton1");
        QCOMPARE(answers(), (QStringList{"0,74", "1", "0,61", "0,9", "0,26", "0", "0,39", "0,1"}));
        // Each answer label fits its text.
        QCOMPARE(child("Lbl_p1")->size(), QSize(38, 27));
        // A digit takes 11 pixels and the comma 5. So "0,74" above is 3 * 11 + 5 = 38 wide, "1"
        // and "0" are 11, and "0,1" is 2 * 11 + 5 = 27.
        QCOMPARE(child("Lbl_p2")->size(), QSize(11, 27));
        QCOMPARE(child("Lbl_o2")->size(), QSize(11, 27));
        QCOMPARE(child("Lbl_o4")->size(), QSize(27, 27));

        // A new variant empties both answer columns and draws new counts, so Lbl1 is compared with
        // the global and no longer with 74.
        click("SBtn_v");
        QCOMPARE(text("Label2"), QStringLiteral("вариант 2"));
        QCOMPARE(answers(), QStringList(8, QString()));
        QCOMPARE(text("Lbl1"), QString::number(exercise::Hits1));
        click("SBtn_v");
        QCOMPARE(text("Label2"), QStringLiteral("вариант 3"));

        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(!focused || focused == form.get(), "no component ever takes the focus");
    }

    void releaseOutsideDoesNothing() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto *button = child<TSpeedButton>("SBtn_v");
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 10));
        // The button is 30 high, so y = 200 is well below it. The release still goes to the
        // button, as it does when a pressed button holds the mouse.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 200));
        QCOMPARE(text("Label2"), QStringLiteral("вариант 1"));
    }

    void separatorFollowsTheRegionalSettings() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Two counts are enough here: 70 gives 0.7 and 0.3 with the trailing zero dropped, and 91
        // gives a miss frequency of 0.09, whose inner zero must stay.
        exercise::Hits1 = 70;
        exercise::Hits2 = 91;

        click("SBtn_p");
        QCOMPARE(text("Lbl_p1"), QStringLiteral("0.7"));

        setRegionalSettings("LC_ALL", "ru_RU.UTF-8", L",");
        QEvent change(QEvent::LocaleChange);
        // The event makes the window read the setting again. The new separator shows in texts
        // written from then on, here in the miss column.
        QApplication::sendEvent(form.get(), &change);
        QCOMPARE(text("Lbl_p1"), QStringLiteral("0.7")); // what is shown stays
        click("SpeedButton1");
        QCOMPARE(text("Lbl_o1"), QStringLiteral("0,3"));
        QCOMPARE(text("Lbl_o2"), QStringLiteral("0,09"));

        setRegionalSettings("LC_ALL", "fa_IR.UTF-8", L"\u066b"); // a non-ASCII decimal symbol
        QApplication::sendEvent(form.get(), &change);
        click("SBtn_p");
        // The separator changes while the digits stay 0 to 9, although the locale has digits of
        // its own.
        QCOMPARE(text("Lbl_p2"), QStringLiteral("0\u066b91"));
#if defined(Q_OS_WIN)
        setRegionalSettings("LC_ALL", "", L"::"); // Windows allows up to three characters
        QApplication::sendEvent(form.get(), &change);
        click("SBtn_p");
        QCOMPARE(text("Lbl_p2"), QStringLiteral("0::91"));
#endif

        setRegionalSettings("LC_ALL", "!garbage!", L""); // unreadable: "."
        QApplication::sendEvent(form.get(), &change);
        click("SBtn_p");
        QCOMPARE(text("Lbl_p2"), QStringLiteral("0.91"));
    }

    void startupReadsTheSeparator() {
        // init removed LC_ALL, so LC_NUMERIC decides over LANG. No LocaleChange is sent: the form
        // has to find the comma by itself.
        setRegionalSettings("LC_NUMERIC", "de_DE.UTF-8", L",");
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        exercise::Hits3 = 61;
        click("SBtn_p");
        QCOMPARE(text("Lbl_p3"), QStringLiteral("0,61"));
    }

    void tableTextsStandInsideTheirRows_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one character") << "1";
        QTest::newRow("two digits") << "99";
        QTest::newRow("three digits") << "100";
        QTest::newRow("answer") << "0,61";
    }
    // The digits land in the table picture's body rows and columns, off every rule.
    void tableTextsStandInsideTheirRows() {
        QFETCH(QString, text);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The picture's corner in the form, (2, 251), is subtracted later to turn form coordinates
        // into picture coordinates.
        const QPoint table = child<TImage>("Image2")->pos();
        // In the picture's own coordinates: body rows and columns between the white rules.
        const QRect rows[] = {
            {0, 74, 780, 39}, {0, 114, 780, 40}, {0, 156, 780, 40}, {0, 198, 780, 38}};
        // Each rectangle stops short of the rules: the first column covers x 0 to 194 and the
        // second starts at 196, leaving out 195. Likewise the first row covers y 74 to 112 and the
        // second starts at 114.
        const QRect columns[] = {
            {0, 0, 195, 236}, {196, 0, 195, 236}, {392, 0, 195, 236}, {588, 0, 192, 236}};
        const char *prefixes[] = {"Label", "Lbl", "Lbl_p", "Lbl_o"};
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                // The athletes' numbers stand in Label3 to Label6, hence row + 3. The other three
                // columns number their labels from 1.
                const QString name = column == 0 ? "Label" + QString::number(row + 3)
                                                 : prefixes[column] + QString::number(row + 1);
                TLabel *label = child(name);
                // Set after the form is shown, since showing it writes texts of its own. The grab
                // then renders the form again with this text.
                label->setText(text);
                const QImage shown = form->grab().toImage();
                // The ink: the label's blue within its own rectangle.
                QRect ink;
                const QRect area = label->geometry();
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x) {
                        const QColor c = shown.pixelColor(x, y);
                        // Pure blue (0, 0, 255) counts as ink. White fails on red and green, and
                        // so does an edge pixel blended half with white, about (128, 128, 255).
                        // The union starts from a null rectangle, which adds nothing.
                        if (c.blue() > 150 && c.red() < 110 && c.green() < 110)
                            ink |= QRect(x, y, 1, 1);
                    }
                // Checked before the position, so that missing digits are reported as missing and
                // not as misplaced.
                QVERIFY2(!ink.isEmpty(), qPrintable(name + " shows no digits"));
                // Label3 starts at y 330, which is 330 - 251 = 79 in the picture. Its 27 pixels
                // end at 105, inside the first row's 74 to 112.
                const QRect inPicture = ink.translated(-table);
                QVERIFY2(rows[row].contains(inPicture),
                         qPrintable(name + " leaves its row: " + QString::number(inPicture.y())));
                QVERIFY2(columns[column].contains(inPicture),
                         qPrintable(name + " leaves its column"));
            }
        }
    }

    void screenReaderCanReadAndPress() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        setHits(74, 100, 61, 90);
        auto *hitsButton = child<TSpeedButton>("SBtn_p");
        auto *missButton = child<TSpeedButton>("SpeedButton1");
        QVERIFY(!hitsButton->accessibleName().isEmpty());
        // Both buttons show the same word, so their accessible names have to tell them apart.
        QVERIFY(hitsButton->accessibleName() != missButton->accessibleName());
        QVERIFY(!child<TImage>("Image1")->accessibleName().isEmpty());
        QVERIFY(!child<TImage>("Image2")->accessibleName().isEmpty());
        QVERIFY(child("Lbl_o3")->accessibleDescription().contains("3"));

        QAccessibleInterface *label = QAccessible::queryAccessibleInterface(child("Label2"));
        QVERIFY(label);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), QStringLiteral("вариант 1"));

        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(hitsButton);
        QVERIFY(button && button->actionInterface());
        // Presses the button through the accessibility interface, with no mouse event from the
        // test. The answer may come later, so the next line polls for it.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(text("Lbl_p1"), QStringLiteral("0.74")); // the press is animated
    }

    // The window is a frame named by its title; its children are what it shows, in order, each
    // knowing its place (a reader drops an object whose parent does not list it); the theming
    // component shows nothing and is not there; no name or description has a colon, which a
    // reader speaks aloud.
    void tree() {
        showForm();
        QAccessibleInterface *root = windowAccessible();
        QCOMPARE(root->role(), QAccessible::Window);
        QCOMPARE(root->text(QAccessible::Name), form->windowTitle());
        click("SBtn_v"); // leaves a notification in the tree
        // The order is the stacking order with the table put in after its picture. Of 24
        // components, 16 labels move into the table and the theming component is left out; the 7
        // that remain, the table and the notification make 9.
        const QList<QPair<QAccessible::Role, QString>> expected = {
            {QAccessible::Graphic, "Стрелок целится в мишень"},
            {QAccessible::StaticText, child("Label1")->text()},
            {QAccessible::Graphic,
             "Таблица ответов, номер спортсмена, число попаданий, частота попаданий, частота "
             "промахов"},
            {QAccessible::Table, "Таблица ответов"},
            {QAccessible::StaticText, "вариант 2"},
            {QAccessible::PushButton, "Выбор варианта"},
            {QAccessible::PushButton, "Ответ, частоты попаданий"},
            {QAccessible::PushButton, "Ответ, частоты промахов"},
            {QAccessible::Notification,
             notifications().value(0) ? notifications()[0]->text(QAccessible::Name) : QString()},
        };
        // The expected notification name is read from the tree itself, so the loop checks its role
        // and place; other tests check its words. With no notification the name is empty and this
        // count fails before the loop.
        QCOMPARE(root->childCount(), int(expected.size()));
        for (int i = 0; i < root->childCount(); ++i) {
            QAccessibleInterface *item = root->child(i);
            QCOMPARE(item->role(), expected[i].first);
            QCOMPARE(item->text(QAccessible::Name), expected[i].second);
            // Parent and index are checked in both directions, so walking up from an item and down
            // again leads back to it.
            QCOMPARE(item->parent(), root);
            QCOMPARE(root->indexOfChild(item), i);
            QVERIFY(item->object() != child<QWidget>("XPManifest1"));
        }
        QStringList names;
        collectNames(root, names);
        QCOMPARE(names.filter(":"), QStringList());
    }

    // The answer labels form a 4 × 4 table: the headings drawn in the picture head its columns
    // (each over its own column), the athletes' numbers head its rows. Each cell's text is what
    // it shows (an empty one says so) and lies on it; its name tells its column and athlete too,
    // as a reader that reads the one label does not say the headers.
    void answerTable() {
        showForm();
        QAccessibleInterface *table = tableAccessible();
        QVERIFY(table);
        QAccessibleTableInterface *grid = table->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->columnCount(), 4);
        // Accessible rectangles are in screen coordinates, so the picture's corner is mapped to
        // the screen before they are compared.
        const QRect picture(child<QWidget>("Image2")->mapToGlobal(QPoint(0, 0)), QSize(780, 236));
        setHits(74, 100, 61, 90);
        // Only the hit button is pressed, so the last column stays empty and has to report
        // "пусто".
        click("SBtn_p");
        const QStringList hits = {"0.74", "1", "0.61", "0.9"}; // C locale
        for (int row = 0; row < 4; ++row) {
            const QString number = QString::number(row + 1);
            const QString athlete = "спортсмен " + number;
            // Taken from the label because setHits does not redraw it: it still shows the count
            // drawn at random, not 74.
            const QString count = child("Lbl" + number)->text();
            const QStringList texts = {number, count, hits[row], "пусто"};
            const QStringList names = {"Спортсмен " + number,
                                       "Число попаданий, " + athlete + ", " + count,
                                       "Частота попаданий, " + athlete + ", " + hits[row],
                                       "Частота промахов, " + athlete + ", пусто"};
            for (int column = 0; column < 4; ++column) {
                QAccessibleInterface *cell = grid->cellAt(row, column);
                QVERIFY(cell && cell->tableCellInterface() && cell->textInterface());
                QAccessibleTableCellInterface *place = cell->tableCellInterface();
                QAccessibleTextInterface *shown = cell->textInterface();
                QCOMPARE(cell->role(), QAccessible::StaticText);
                QCOMPARE(cell->text(QAccessible::Name), names[column]);
                QCOMPARE(cell->text(QAccessible::Description), QString());
                // Asks for the whole text by its own length, so a wrong character count fails here
                // too.
                QCOMPARE(shown->text(0, shown->characterCount()), texts[column]);
                // A reader's review keeps only text that lies on the window, where it is shown.
                QRect extents;
                // Joins the rectangles of all characters. One character placed off the cell would
                // make the union reach outside it.
                for (int i = 0; i < shown->characterCount(); ++i)
                    extents |= shown->characterRect(i);
                QVERIFY2(
                    cell->rect().contains(extents) && !extents.isEmpty(),
                    qPrintable(QString("text of cell %1,%2 off the cell").arg(row).arg(column)));
                QCOMPARE(shown->offsetAtPoint(shown->characterRect(0).center()), 0);
                QCOMPARE(cell->parent(), table);
                QCOMPARE(place->rowIndex(), row);
                QCOMPARE(place->columnIndex(), column);
                QCOMPARE(place->table(), table);
                // The bridge finds a cell's row and column by its index among the table's
                // children, the four column headers first.
                QCOMPARE(table->indexOfChild(cell), 4 + row * 4 + column);
                // The cell in row 2, column 3 is child 4 + 2 * 4 + 3 = 15. The 16 cells thus take
                // the indexes 4 to 19.
                QCOMPARE(table->child(4 + row * 4 + column), cell);

                const QList<QAccessibleInterface *> heads = place->columnHeaderCells();
                QCOMPARE(heads.size(), 1);
                QCOMPARE(heads[0]->role(), QAccessible::ColumnHeader);
                QCOMPARE(heads[0]->text(QAccessible::Name), Headings[column]);
                QCOMPARE(heads[0]->parent(), table);
                QCOMPARE(table->indexOfChild(heads[0]), column);
                // The header's area must lie on the picture, where the heading is drawn. The cell
                // must then fall strictly between the header's left and right edges and below its
                // bottom.
                QVERIFY(picture.contains(heads[0]->rect()));
                QVERIFY2(
                    cell->rect().left() > heads[0]->rect().left() &&
                        cell->rect().right() < heads[0]->rect().right(),
                    qPrintable(QString("cell %1,%2 is not under its header").arg(row).arg(column)));
                QVERIFY(cell->rect().top() > heads[0]->rect().bottom());

                const QList<QAccessibleInterface *> rowHeads = place->rowHeaderCells();
                QCOMPARE(rowHeads.size(), 1);
                // The cell in column 0 heads its row, so a cell of that column names itself as its
                // row header.
                QCOMPARE(rowHeads[0], grid->cellAt(row, 0));
            }
            QCOMPARE(grid->rowDescription(row), "Спортсмен " + number);
        }
        QCOMPARE(grid->columnDescription(2), Headings[2]);
    }

    // The window draws its first variant as it is shown, before a reader can hear of it: once
    // the window is active, a fresh notification tells that news again and takes the
    // accessible focus, the first time only.
    void newsAtStart() {
        form->show(); // the first variant is drawn here, before the window is active
        QCOMPARE(notifications().size(), 1);
        // The id is kept because the first notification is due to be replaced, after which a
        // pointer to it would be of no use.
        const QAccessible::Id shown = QAccessible::uniqueId(notifications()[0]);
        QString expected = "Вариант 1. Число попаданий.";
        for (int athlete = 1; athlete <= 4; ++athlete)
            expected += QString(" Спортсмен %1, %2.")
                            .arg(athlete)
                            .arg(child("Lbl" + QString::number(athlete))->text());
        QCOMPARE(notifications()[0]->text(QAccessible::Name), expected);

        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The replacement need not be there at the moment the window becomes active, so this polls
        // until the id differs.
        QTRY_VERIFY(QAccessible::uniqueId(notifications().value(0)) != shown);
        QCOMPARE(notifications().size(), 1);
        QCOMPARE(notifications()[0]->text(QAccessible::Name), expected);
        QVERIFY(notifications()[0]->state().focused);
        const QAccessible::Id active = QAccessible::uniqueId(notifications()[0]);

        // A second window takes the activation away, so the form can be activated a second time.
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Nothing is expected to happen, so there is nothing to poll for. The pause gives an
        // unwanted notification time to appear before the ids are compared.
        QTest::qWait(50);
        QCOMPARE(QAccessible::uniqueId(notifications().value(0)), active);
    }

    // After each click a fresh notification carries the news; the one before leaves the tree.
    // (That it takes the accessible focus, and that Orca speaks it, tests/screenreader shows.)
    void newsAfterEachClick_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("variant") << "SBtn_v";
        QTest::newRow("hits") << "SBtn_p";
        QTest::newRow("misses") << "SpeedButton1";
    }
    void newsAfterEachClick() {
        QFETCH(QString, button);
        showForm();
        // Provides the notification that the tested click has to replace, and moves to variant 2.
        // That is why the "variant" row expects variant 3 after its own click.
        click("SBtn_v");
        QCOMPARE(notifications().size(), 1);
        const QAccessible::Id before = QAccessible::uniqueId(notifications()[0]);
        // For the two answer buttons these counts fix the expected text. The variant button draws
        // new ones over them, so its expected text is built from the labels.
        setHits(74, 100, 61, 90);
        click(button);

        QString expected;
        if (button == "SBtn_v") {
            expected = "Вариант 3. Число попаданий.";
            for (int athlete = 1; athlete <= 4; ++athlete)
                expected += QString(" Спортсмен %1, %2.")
                                .arg(athlete)
                                .arg(child("Lbl" + QString::number(athlete))->text());
        } else if (button == "SBtn_p") {
            expected = "Частота попаданий. Спортсмен 1, 0.74. Спортсмен 2, 1. Спортсмен 3, 0.61. "
                       "Спортсмен 4, 0.9.";
        } else {
            expected = "Частота промахов. Спортсмен 1, 0.26. Спортсмен 2, 0. Спортсмен 3, 0.39. "
                       "Спортсмен 4, 0.1.";
        }
        const QList<QAccessibleInterface *> now = notifications();
        QCOMPARE(now.size(), 1);
        QCOMPARE(now[0]->text(QAccessible::Name), expected);
        QCOMPARE(now[0]->parent(), windowAccessible());
        QVERIFY(now[0]->state().focused && now[0]->state().focusable);
        QVERIFY(now[0]->state().invisible); // flat review leaves it out
        QVERIFY(QAccessible::uniqueId(now[0]) != before);
        // The old id no longer leads to an interface, so the replaced notification is gone from
        // Qt's cache and not merely from the window's children.
        QCOMPARE(QAccessible::accessibleInterface(before), nullptr);
        // The notification has the accessible focus, while no widget takes the keyboard focus.
        QCOMPARE(QApplication::focusWidget(), nullptr);
    }
};

QTEST_MAIN(tst_Form)
#include "tst_form.moc"
