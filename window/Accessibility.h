#pragma once

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

// How a screen reader sees a form made of our controls (from the moment the program starts,
// in a program that uses Announcer): every top-level form is a frame named by its title whose
// children are its controls in creation order, each AccessibleTable in place of the controls it
// holds (right after its picture), and no TXPManifest, which shows nothing; every TImage is an
// image named by its accessibleName.

// Tells a screen reader the news after a change that no focus move would reveal.
//
// No control of our forms ever takes the keyboard focus, so a screen reader has no reason to
// look again at the window after a click: it drops the name changes of labels, and its flat
// review keeps the texts it read before. Each announce() therefore puts a fresh notification,
// named by the news, as the form's last accessible child and moves the accessible focus (not
// the keyboard focus) to it: the reader speaks it and rebuilds its review of the window.
// The previous notification goes away at the same time, so there is at most one.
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

    void announce(const QString &news);

    // The notification now in the form's accessibility tree, or null.
    QAccessibleInterface *notification() const;
    static Announcer *of(const QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dropNotification();

    QWidget *m_form;
    unsigned m_notificationId = 0;
    QString m_news;
};
