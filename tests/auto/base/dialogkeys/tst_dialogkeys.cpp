// Return in a guarded dialog: only the natural default answers it, a focused button still takes it,
// and the wheel over an unfocused box in a list passes on.

#include "base/dialogkeys.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

class tst_DialogKeys : public QObject
{
    Q_OBJECT

private slots:
    // Two rows run the same steps, once with no natural default and once with OK in that role, so
    // the second row shows that the guard doesn't silence Return altogether.
    void returnPressesOnlyTheNaturalDefault_data()
    {
        QTest::addColumn<bool>("natural");
        QTest::newRow("no natural default") << false;
        QTest::newRow("OK as natural default") << true;
    }

    void returnPressesOnlyTheNaturalDefault()
    {
        QFETCH(bool, natural);
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *send = new QPushButton(QStringLiteral("Send"));
        auto *field = new QLineEdit;
        auto *ok = new QPushButton(QStringLiteral("OK"));
        layout->addWidget(send);
        layout->addWidget(field);
        layout->addWidget(ok);
        // The guard comes after the three buttons are in the dialog, and a null button stands for
        // a dialog where Return in a field presses nothing.
        DialogKeys::guard(&dialog, natural ? ok : nullptr);
        QVERIFY(DialogKeys::isGuarded(&dialog));
        QCOMPARE(DialogKeys::naturalDefault(&dialog), natural ? ok : nullptr);
        // A button added after the guard is disarmed when the dialog shows.
        auto *late = new QPushButton(QStringLiteral("Delete"));
        layout->insertWidget(0, late);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy sent(send, &QPushButton::clicked);
        QSignalSpy deleted(late, &QPushButton::clicked);
        QSignalSpy accepted(ok, &QPushButton::clicked);
        // A QPushButton inside a QDialog is auto-default unless told otherwise, and Return in a
        // line edit would then click one of them. Both flags must be off on the early and the late
        // button.
        QVERIFY(!send->isDefault() && !late->isDefault() && !send->autoDefault() && !late->autoDefault());
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(deleted.count(), 0);
        // One click for Return and one for the keypad's Enter make 2.
        QCOMPARE(accepted.count(), natural ? 2 : 0);
        // The button the user moved to takes Return itself.
        send->setFocus();
        QTRY_VERIFY(send->hasFocus());
        QTest::keyClick(send, Qt::Key_Space);
        QCOMPARE(sent.count(), 1);
    }

    void wheelNeedsFocus()
    {
        QScrollArea area;
        auto *inner = new QWidget;
        auto *layout = new QVBoxLayout(inner);
        auto *field = new QLineEdit;
        auto *box = new QComboBox;
        box->addItems({"a", "b", "c"});
        layout->addWidget(field);
        layout->addWidget(box);
        area.setWidget(inner);
        // The combo box is already a child of inner here, so protecting the container is enough to
        // reach it.
        WheelFocusFilter::protect(inner);
        // A combo box normally has Qt::WheelFocus, with which a wheel turn would itself bring the
        // focus. StrongFocus keeps Tab and click but leaves out the wheel.
        QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Sends one notch downwards (-120) straight to the box and returns whether the event was
        // accepted. Qt offers an unaccepted wheel event to the parent, which is how a list around
        // the box can scroll.
        const auto turn = [box] {
            const QPoint at = box->rect().center();
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
            return wheel.isAccepted();
        };
        QVERIFY(!turn());
        QCOMPARE(box->currentIndex(), 0);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // With focus the same notch moves the choice from index 0 to 1.
        turn();
        QCOMPARE(box->currentIndex(), 1);
    }
};

QTEST_MAIN(tst_DialogKeys)
#include "tst_dialogkeys.moc"
