#pragma once
// The Windows start-up benchmark's measuring point: the first paint of a watched window, once a
// condition holds, as milliseconds since Windows (or Wine) made the process. It prints that one
// number and ends the program. The window owns it.

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <windows.h>

class FirstFrame : public QObject {
public:
    FirstFrame(QWidget *window, std::function<bool()> ready)
        : QObject(window), m_window(window), m_ready(std::move(ready)) {
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!m_done && event->type() == QEvent::Paint && watched == m_window && m_ready()) {
            m_done = true;
            // After the paint has been handled and flushed to the screen.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("%.1f\n", millisecondsSinceStart());
                    std::fflush(stdout);
                    QApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static double millisecondsSinceStart() {
        FILETIME created, exited, kernel, user, now;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        GetSystemTimePreciseAsFileTime(&now);
        const auto ticks = [](const FILETIME &time) {
            return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                   time.dwLowDateTime;
        };
        return static_cast<double>(ticks(now) - ticks(created)) / 10'000.0; // 100 ns ticks
    }

    QWidget *m_window;
    std::function<bool()> m_ready;
    bool m_done = false;
};
