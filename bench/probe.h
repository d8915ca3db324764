#pragma once
// Instrumentation for the Qt start-up programs of the benchmarks (ours and the stock one).
//
// ProbeApplication stands where the program's QApplication stands. It watches one top-level
// widget and, after the first synchronisation of its backing store that leaves every visible
// control painted and ready() true, makes one round trip to the X server (so the flushed pixels
// are on the server, not in a queue) and prints, on one line,
//   frame_mono_ns=<CLOCK_MONOTONIC at that moment> hwm_kib=<VmHWM at that moment>
// then ends the process at once. The launcher subtracts its own clock reading taken just before
// exec. Given "--clicks N" the program instead stays and, through XTest on a second X
// connection, clicks each of `buttons` N times, timing each release to the completed repaint of
// the window; it prints one "click ..." line per button and ends.

#include "measure.h"

#include <QApplication>
#include <QStringList>
#include <functional>
#include <set>
#include <vector>

class QWidget;

class ProbeApplication : public QApplication {
public:
    // Takes "--clicks N" from the arguments, if there.
    ProbeApplication(int &argc, char **argv);
    // For a program whose application object is given only the program's name.
    void setClicks(int clicks) { clicks_ = clicks; }

    // The count given as "--clicks N" among the arguments, 0 without one; ends the process on a
    // bad count.
    static int clicksOption(int argc, char **argv);

    void watch(QWidget *window, std::function<bool()> ready, QStringList buttons);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void afterSync();
    bool everyControlPainted() const;
    void runClicks();
    bool waitUntil(const std::function<bool()> &condition);

    QWidget *window_ = nullptr;
    std::function<bool()> ready_;
    QStringList buttons_;
    std::set<const QWidget *> painted_;
    int clicks_ = 0;
    bool frameSeen_ = false;
    long syncs_ = 0; // completed backing-store synchronisations of the window
};
