#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAccessibleInterface;
class QWidget;

// How a screen reader sees a form made of our controls (from the moment the program starts,
// in a program that uses Announcer): every top-level form is a frame named by its title whose
// children are its controls in creation order, each AccessibleTable in place of the controls it
// holds (right after its picture), and no TXPManifest, which shows nothing; every TImage is an
// image named by its accessibleName.

// Names the application on the accessibility bus, where a screen reader presents it before its
// windows. Qt names it by QCoreApplication::applicationName(), which stays the program's
// technical name: it is also the window class a desktop matches the program's menu entry by.
// Call once the application object exists, before a reader can ask.
void NameApplicationForScreenReaders(const QString &name);

// Tells a screen reader the news after a change that no focus move would reveal.
//
// No control of our forms ever takes the keyboard focus, so a screen reader has no reason to
// look again at the window after a click: it drops the name changes of labels, and its flat
// review keeps the texts it read before. Each announce() therefore puts a fresh notification,
// named by the news, into the form's accessibility tree and tells the reader of it the way its
// platform's readers hear news (ReaderNews.h). Where that is a move of the accessible focus
// (never the keyboard focus), the reader speaks the notification and rebuilds its review of the
// window from there; news about a control (the button just pressed) then takes that control's
// place in the tree, holding a stand-in for it, so that the review goes on where the user
// pressed. Otherwise the notification is the form's last child, on no place of the screen. The
// previous notification goes away at the same time, so there is at most one.
//
// A form shows its first contents as it is shown, before the link to the reader is up (Qt's
// bridge comes up when the accessibility bus answers), so nothing of that news reaches the
// reader: the latest news is told again the first time the form is active.
class Announcer : public QObject {
    Q_OBJECT

public:
    // Lives as long as form, but outside its children, which are its controls alone.
    explicit Announcer(QWidget *form);
    ~Announcer() override;

    // place, if given, is a direct child of the form.
    void announce(const QString &news, QWidget *place = nullptr);

    // The notification now in the form's accessibility tree, or null, and the control it
    // stands in place of, or null.
    QAccessibleInterface *notification() const;
    QWidget *place() const;
    static Announcer *of(const QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dropNotification();

    QWidget *m_form;
    unsigned m_notificationId = 0;
    QPointer<QWidget> m_place;
    QString m_news;
};
