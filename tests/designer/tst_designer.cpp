// The form as Qt Designer makes it: Designer builds forms through the same plugin interface as
// QUiLoader, so a form that loads here with our controls is one Designer draws and edits.
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QTest>
#include <QUiLoader>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <memory>

class tst_Designer : public QObject {
    Q_OBJECT

private slots:
    void pluginOffersEveryControlOfTheForm() {
        QPluginLoader plugin(QStringLiteral(RELFREQ_DESIGNER_PLUGIN));
        auto *collection =
            qobject_cast<QDesignerCustomWidgetCollectionInterface *>(plugin.instance());
        QVERIFY2(collection, qPrintable(plugin.errorString()));
        QStringList names;
        for (QDesignerCustomWidgetInterface *widget : collection->customWidgets()) {
            names << widget->name();
            QCOMPARE(widget->includeFile(), widget->name() + QStringLiteral(".h"));
            QVERIFY(!widget->isContainer());
            // What Designer puts on a form when the control is dragged from its widget box.
            QXmlStreamReader xml(widget->domXml());
            QString firstClass;
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement && firstClass.isEmpty() &&
                    xml.name() == QLatin1String("widget"))
                    firstClass = xml.attributes().value(QLatin1String("class")).toString();
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QCOMPARE(firstClass, widget->name());
        }
        QCOMPARE(names, (QStringList{"TLabel", "TSpeedButton", "TImage", "TXPManifest"}));
    }

    void formIsMadeOfOurControls() {
        QUiLoader loader;
        loader.clearPluginPaths();
        loader.addPluginPath(QFileInfo(QStringLiteral(RELFREQ_DESIGNER_PLUGIN)).absolutePath());
        QFile file(QStringLiteral(RELFREQ_FORM));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::unique_ptr<QWidget> form(loader.load(&file));
        QVERIFY2(form, qPrintable(loader.errorString()));

        // The form's font, once, for the controls to take.
        QCOMPARE(form->property("fontName").toString(), QStringLiteral("Arial Narrow"));
        QCOMPARE(form->property("fontHeight").toInt(), 24);

        QStringList classes;
        for (const QWidget *child : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            classes << QString::fromLatin1(child->metaObject()->className());
        QCOMPARE(classes,
                 (QStringList{"TImage", "TLabel", "TImage",       "TLabel",       "TLabel",
                              "TLabel", "TLabel", "TLabel",       "TLabel",       "TLabel",
                              "TLabel", "TLabel", "TSpeedButton", "TSpeedButton", "TSpeedButton",
                              "TLabel", "TLabel", "TLabel",       "TLabel",       "TLabel",
                              "TLabel", "TLabel", "TLabel",       "TXPManifest"}));

        // The plugin holds its own copy of the widget classes, so they are read as Designer reads
        // them: through their properties.
        const auto property = [&form](const char *name, const char *property) {
            const QWidget *widget = form->findChild<QWidget *>(QLatin1String(name));
            return widget ? widget->property(property) : QVariant();
        };
        QCOMPARE(property("Label1", "fontName").toString(), QStringLiteral("Arial"));
        // Each control shows in the font it has in the program: the statement's own family at the
        // form's height, the others the form's font.
        const QFont statementFont = property("Label1", "font").value<QFont>();
        QCOMPARE(QFontInfo(statementFont).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(statementFont.pixelSize(), 24);
        const QFont captionFont = property("Label2", "font").value<QFont>();
        QCOMPARE(QFontInfo(captionFont).family(), QStringLiteral("Liberation Sans Narrow"));
        QCOMPARE(captionFont.pixelSize(), 24);
        QCOMPARE(property("Label1", "size").toSize(), QSize(569, 83)); // three lines
        QCOMPARE(property("Label1", "wrapWidth").toInt(), 569);
        QCOMPARE(property("Label2", "text").toString(), QStringLiteral("вариант 1"));
        QCOMPARE(property("Label2", "color").value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(property("Label3", "transparent").toBool(), true);
        QCOMPARE(property("SBtn_v", "text").toString(), QStringLiteral("выбор варианта"));
        QCOMPARE(property("Image2", "pictureResource").toString(),
                 QStringLiteral(":/assets/answer_table.jpg"));
        // The pictures come from the resources linked into the plugin: the control took the
        // picture's size.
        QCOMPARE(property("Image2", "size").toSize(), QSize(780, 236));
        QCOMPARE(property("Image1", "size").toSize(), QSize(200, 200));
    }
};

QTEST_MAIN(tst_Designer)
#include "tst_designer.moc"
