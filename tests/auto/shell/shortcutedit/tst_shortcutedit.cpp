#include "shell/shortcutedit.h"
#include "shell/shortcutlist.h"

#include <QDataStream>
#include <QSignalSpy>
#include <QtTest>

class tst_ShortcutEdit : public QObject
{
    Q_OBJECT

private slots:
    void combinations_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << "Ctrl+W";
        QTest::newRow("F6") << int(Qt::Key_F6) << 0 << "F6";
        // A modifier key's own press arrives without its flag (Qt adds it): as the window system sends it.
        QTest::newRow("Ctrl alone while held") << int(Qt::Key_Control) << 0 << "Ctrl+";
        QTest::newRow("Ctrl+Alt held, Alt wins") << int(Qt::Key_Alt) << int(Qt::ControlModifier) << "Alt+";
        QTest::newRow("Shift+A stays") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "Shift+A";
        QTest::newRow("Shift+F5 stays") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "Shift+F5";
        QTest::newRow("Shift for a symbol") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << "!";
        QTest::newRow("Ctrl+Shift+E") << int(Qt::Key_E) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << "Ctrl+Shift+E";
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "Return";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "Esc";
    }
    void combinations()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        ShortcutEdit edit;
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QApplication::sendEvent(&edit, &press);
        QCOMPARE(edit.text(), shown);
    }

    void releaseFinishesOrClears()
    {
        ShortcutEdit edit;
        QSignalSpy finished(&edit, &QLineEdit::editingFinished);
        const auto send = [&edit](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool repeat = false) {
            QKeyEvent event(type, key, modifiers, QString(), repeat);
            QApplication::sendEvent(&edit, &event);
        };
        send(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
        send(QEvent::KeyRelease, Qt::Key_W, Qt::ControlModifier, true);
        QCOMPARE(finished.count(), 0); // auto-repeat is ignored
        send(QEvent::KeyRelease, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString("Ctrl+W"));
        QCOMPARE(finished.count(), 1);

        // Only modifiers pressed: nothing is kept.
        send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(edit.text(), QString("Ctrl+"));
        send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString());

        // Typed text never reaches the field, and Backspace empties it.
        send(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
        QCOMPARE(edit.text(), QString("F7"));
        send(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString());
    }

    void shortcutStreamOrder()
    {
        ShortcutList list;
        for (int i = 0; i < ShortcutList::Count; ++i)
            list[i] = QString::number(i);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << list;
        }
        QDataStream raw(bytes);
        QStringList order;
        for (int i = 0; i < ShortcutList::Count; ++i) {
            QString text;
            raw >> text;
            order << text;
        }
        QCOMPARE(order.mid(8, 3), QStringList({"8", "10", "11"}));
        QCOMPARE(order.last(), QString("9"));
        ShortcutList back;
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(back, list);
    }
};

QTEST_MAIN(tst_ShortcutEdit)
#include "tst_shortcutedit.moc"
