/*
 * Checks that SpinStyle answers the spin box auto-repeat hints with numbers of its own, whether
 * asked directly or through a QSpinBox that uses it, and that three other hints equal the
 * application style's.
 */
#include "mimic450/spinstyle.h"

#include <QApplication>
#include <QSpinBox>
#include <QtTest>

class tst_SpinStyle : public QObject
{
    Q_OBJECT

private slots:
    void hints_data()
    {
        QTest::addColumn<int>("hint");
        QTest::addColumn<int>("expected");
        QTest::newRow("click repeat rate") << int(QStyle::SH_SpinBox_ClickAutoRepeatRate) << 20;
        QTest::newRow("key repeat rate") << int(QStyle::SH_SpinBox_KeyPressAutoRepeatRate) << 20;
        QTest::newRow("click repeat threshold") << int(QStyle::SH_SpinBox_ClickAutoRepeatThreshold) << 100;
    }

    void hints()
    {
        QFETCH(int, hint);
        QFETCH(int, expected);
        // Declared before the spin box so that it is destroyed after it: setStyle() does not take
        // ownership.
        SpinStyle style;
        QSpinBox spinBox;
        spinBox.setStyle(&style);
        QCOMPARE(style.styleHint(QStyle::StyleHint(hint)), expected);
        QCOMPARE(spinBox.style()->styleHint(QStyle::StyleHint(hint), nullptr, &spinBox), expected);
    }

    void otherHintsAreTheBaseStyles()
    {
        SpinStyle style;
        // The names are compared, not the pointers, so the base may be a separate instance of the
        // same style.
        QCOMPARE(style.baseStyle()->objectName(), QApplication::style()->objectName());
        for (QStyle::StyleHint hint :
            {QStyle::SH_ComboBox_Popup, QStyle::SH_ToolTip_WakeUpDelay, QStyle::SH_SpinControls_DisableOnBounds})
            QCOMPARE(style.styleHint(hint), QApplication::style()->styleHint(hint));
    }
};

QTEST_MAIN(tst_SpinStyle)
#include "tst_spinstyle.moc"
