/*
 * Renders the same text in a plain QLabel and in a ShadowLabel and judges the shadow by the pixels
 * of the two pictures. A test first writes the settings it needs with store(), then builds the
 * label, so the label finds them in place. Equal pictures mean no shadow; counts of pure red,
 * green or black tell which colours were painted.
 */
#include "pages/shadowlabel.h"

#include "base/appglobals.h"
#include "base/colorsettings.h"

#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

class tst_ShadowLabel : public QObject
{
    Q_OBJECT

private:
    // Both labels get the same size, font and palette, so a difference between the pictures comes
    // from the label class alone.
    static void setUp(QLabel &label, const QString &text)
    {
        label.setText(text);
        QFont font = label.font();
        font.setPixelSize(15);
        label.setFont(font);
        label.setFixedSize(220, 24);
        label.setAutoFillBackground(true);
        QPalette palette = label.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        label.setPalette(palette);
    }
    // In RGB32 a pixel reads back with alpha 255, which is what qRgb() yields, so pixelsOf() can
    // compare with ==.
    static QImage grabbed(QLabel &label) { return label.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QImage plain(const QString &text)
    {
        QLabel label;
        setUp(label, text);
        return grabbed(label);
    }
    static QImage shadowed(const QString &text)
    {
        ShadowLabel label;
        setUp(label, text);
        return grabbed(label);
    }
    // Counts exact matches only. Blended pixels at glyph edges are left out, so the tests ask for
    // more than 10 instead of an exact number.
    static int pixelsOf(const QImage &image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }
    // Clears everything first, so nothing carries over from the test before. An invalid QVariant
    // leaves its key absent, which differs from storing false.
    static void store(const QVariant &systemColors, const QVariant &colors = QVariant())
    {
        QSettings settings(makerName(), productName());
        settings.clear();
        settings.beginGroup("SettingsDialog");
        if (systemColors.isValid())
            settings.setValue("system_colors", systemColors);
        if (colors.isValid())
            settings.setValue("colors", colors);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setMakerName("Tovenz");
        setProductName("KalventoShadowLabelTest");
        qRegisterMetaType<ColorSettings>("ColorSettings");
        // The stream operators let QSettings write and read a ColorSettings held in a QVariant, so
        // this has to run before a test stores colours.
        qRegisterMetaTypeStreamOperators<ColorSettings>("ColorSettings");
    }
    void cleanupTestCase() { QSettings(makerName(), productName()).clear(); }

    void noSettingDrawsNoShadow()
    {
        store(QVariant());
        QCOMPARE(shadowed("Pick-up current"), plain("Pick-up current"));
    }

    void systemColorsDrawNoShadow()
    {
        // Theme colours are stored as well, so this shows that system_colors wins over them.
        store(true, QVariant::fromValue(ColorSettings::defaults()));
        QCOMPARE(shadowed("Pick-up current"), plain("Pick-up current"));
    }

    void themeWithoutColoursIsGreen()
    {
        store(false);
        const QImage image = shadowed("Pick-up current");
        QVERIFY(image != plain("Pick-up current"));
        QVERIFY(pixelsOf(image, qRgb(0, 255, 0)) > 10);
    }

    void themeShadowColour()
    {
        ColorSettings colors = ColorSettings::defaults();
        // Entry 8 supplies the shadow colour. Red differs from the green fallback, so a green
        // count of 0 proves the stored entry was used.
        colors[8] = QColor(255, 0, 0);
        store(false, QVariant::fromValue(colors));
        const QImage image = shadowed("Pick-up current");
        QVERIFY(pixelsOf(image, qRgb(255, 0, 0)) > 10);
        QCOMPARE(pixelsOf(image, qRgb(0, 255, 0)), 0);
        // The text itself lies on top: black stays the text's colour.
        QVERIFY(pixelsOf(image, qRgb(0, 0, 0)) > 10);
    }

    void emptyTextDrawsNothingMore()
    {
        // This setting turns the shadow on, so equal pictures here are due to the empty text.
        store(false);
        QCOMPARE(shadowed(QString()), plain(QString()));
    }

    void picture()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        store(false, QVariant::fromValue(ColorSettings::defaults()));
        ShadowLabel label;
        label.setText("I> pick-up current");
        label.resize(240, 30);
        label.setStyleSheet("background: #717074; color: #ffffff;");
        QVERIFY(label.grab().save(folder + "/shadowlabel.png"));
    }
};

QTEST_MAIN(tst_ShadowLabel)
#include "tst_shadowlabel.moc"
