/*
 * Describes four custom controls to Qt Designer and keeps each open form drawn in the font its own
 * properties name. The plugin's constructor fills a list of Control objects, which customWidgets()
 * lends out; Designer then calls initialize() on them with its core and createWidget() for each
 * instance. The first initialize() hangs one FormFont on the core, which follows the form windows
 * from then on. FormFont and createWidget() both go through applyFormFont(), so the font is set
 * whether the form is reached by its window or by its first control.
 */
#include "RelfreqDesignerPlugin.h"

#include "DesignFont.h"
#include "TImage.h"
#include "TLabel.h"
#include "TSpeedButton.h"
#include "TXPManifest.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QEvent>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>

namespace {

// The form's own font: Unit1.ui stores it as fontName and fontHeight on the form, which TForm1
// applies in the program before the controls are made. In Designer (and QUiLoader) the form is a
// plain QWidget holding them as dynamic properties, set before its controls are made too; they
// are applied when the first control is made on it, and again whenever they are edited.
void applyFormFont(QWidget *form) {
    const DesignFont font{form->property("fontName").toString(),
                          form->property("fontHeight").toInt()};
    // A property that is not set reads as an empty string or 0, so a plain parent with neither
    // keeps its font; either one alone is enough to apply.
    if (!font.family.isEmpty() || font.pixelHeight > 0)
        form->setFont(font.resolve(form->font()));
}

// Owned by the core it is built on, and event filter to every main container passed to follow().
// It has no Q_OBJECT, so it can't be searched for by its own type, only as a QObject with a known
// name.
class FormFont : public QObject {
public:
    static constexpr char Name[] = "relfreqFormFont";

    explicit FormFont(QDesignerFormEditorInterface *core) : QObject(core) {
        // Control::initialize() searches by this name; without it every control would add another
        // FormFont.
        setObjectName(QLatin1String(Name));
        QDesignerFormWindowManagerInterface *manager = core->formWindowManager();
        connect(manager, &QDesignerFormWindowManagerInterface::formWindowAdded, this,
                &FormFont::watch);
        // Designer sets plugins up while it loads the first form that uses them.
        for (int i = 0; i < manager->formWindowCount(); ++i)
            watch(manager->formWindow(i));
    }

protected:
    // The cast holds because follow() installs this filter on widgets only. The property's name is
    // not checked: a change to any dynamic property reapplies the font, which is harmless since
    // setFont() raises no such event itself.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::DynamicPropertyChange)
            applyFormFont(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    // The container can be absent now or replaced later, so the signal covers what comes and the
    // direct call what is already there.
    void watch(QDesignerFormWindowInterface *form) {
        connect(form, &QDesignerFormWindowInterface::mainContainerChanged, this, &FormFont::follow);
        follow(form->mainContainer());
    }

    void follow(QWidget *form) {
        if (!form)
            return;
        // Qt keeps a filter once per object, so following the same form twice does not double the
        // work.
        form->installEventFilter(this);
        // Properties set before the filter was in place raised no event here, so they are read
        // once now.
        applyFormFont(form);
    }
};

// One class serves all the controls; they differ only in the strings and the factory passed in.
class Control : public QDesignerCustomWidgetInterface {
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    Control(QString name, QString header, QString toolTip, QString domXml, Factory create)
        : m_name(std::move(name)), m_header(std::move(header)), m_toolTip(std::move(toolTip)),
          m_domXml(std::move(domXml)), m_create(std::move(create)) {}

    QString name() const override { return m_name; }
    QString group() const override { return QStringLiteral("relfreq"); }
    QString toolTip() const override { return m_toolTip; }
    QString whatsThis() const override { return m_toolTip; }
    QString includeFile() const override { return m_header; }
    QIcon icon() const override { return {}; }
    bool isContainer() const override { return false; }
    QString domXml() const override { return m_domXml; }
    // The parent gets its font before the factory runs, so the control is constructed on a form
    // that already has it.
    QWidget *createWidget(QWidget *parent) override {
        if (parent)
            applyFormFont(parent);
        return m_create(parent);
    }

    bool isInitialized() const override { return m_initialized; }
    void initialize(QDesignerFormEditorInterface *core) override {
        // A repeated call must do nothing.
        if (m_initialized)
            return;
        m_initialized = true;
        // One per Designer is enough; the first control to be set up makes it.
        if (!core->findChild<QObject *>(QLatin1String(FormFont::Name), Qt::FindDirectChildrenOnly))
            new FormFont(core);
    }

private:
    QString m_name;
    QString m_header;
    QString m_toolTip;
    QString m_domXml;
    Factory m_create;
    bool m_initialized = false;
};

// The class name also gives the header: "TLabel" yields TLabel.h, so the two must match.
// `properties` goes in as raw XML, unescaped, and may be empty.
QString domXml(const char *className, const char *name, const char *base, const char *properties) {
    return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\">%4</widget>"
                          "<customwidgets><customwidget><class>%1</class><extends>%3</extends>"
                          "<header>%1.h</header></customwidget></customwidgets></ui>")
        .arg(QLatin1String(className), QLatin1String(name), QLatin1String(base),
             QString::fromUtf8(properties));
}

} // namespace

RelfreqDesignerPlugin::RelfreqDesignerPlugin(QObject *parent) : QObject(parent) {
    m_widgets.push_back(std::make_unique<Control>(
        QStringLiteral("TLabel"), QStringLiteral("TLabel.h"),
        QStringLiteral("Text label that sizes itself to its text"),
        domXml("TLabel", "Label", "QWidget",
               "<property name=\"text\"><string notr=\"true\">Label</string></property>"),
        [](QWidget *parent) {
            auto *label = new TLabel(parent);
            // The program lets clicks through a label; Designer must be able to pick it.
            label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            return label;
        }));
    m_widgets.push_back(std::make_unique<Control>(
        QStringLiteral("TSpeedButton"), QStringLiteral("TSpeedButton.h"),
        QStringLiteral("Raised push button that never takes the focus"),
        domXml("TSpeedButton", "SpeedButton", "QAbstractButton",
               "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>170</width>"
               "<height>30</height></rect></property>"
               "<property name=\"text\"><string notr=\"true\">SpeedButton</string></property>"),
        [](QWidget *parent) { return new TSpeedButton(parent); }));
    m_widgets.push_back(
        std::make_unique<Control>(QStringLiteral("TImage"), QStringLiteral("TImage.h"),
                                  QStringLiteral("A JPEG picture from the program's resources"),
                                  domXml("TImage", "Image", "QWidget", ""),
                                  [](QWidget *parent) { return new TImage(parent); }));
    m_widgets.push_back(std::make_unique<Control>(
        QStringLiteral("TXPManifest"), QStringLiteral("TXPManifest.h"),
        QStringLiteral("Stand-in for the desktop-style component; never shown"),
        domXml("TXPManifest", "XPManifest", "QWidget", ""),
        [](QWidget *parent) { return new TXPManifest(parent); }));
}

RelfreqDesignerPlugin::~RelfreqDesignerPlugin() = default;

// The pointers are borrowed: m_widgets keeps ownership, and they are valid only while the plugin
// lives.
QList<QDesignerCustomWidgetInterface *> RelfreqDesignerPlugin::customWidgets() const {
    QList<QDesignerCustomWidgetInterface *> widgets;
    for (const auto &widget : m_widgets)
        widgets << widget.get();
    return widgets;
}
