#pragma once

#include <QWidget>

// Stands in the form for the component that makes the buttons follow the
// desktop's visual style. Qt's style already follows the desktop, so this has
// nothing to do at run time: it is never painted, sized or focused, and is
// invisible to mouse and screen reader alike.
class TXPManifest : public QWidget {
    Q_OBJECT

public:
    explicit TXPManifest(QWidget *parent = nullptr);
};
