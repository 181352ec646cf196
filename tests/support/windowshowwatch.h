#ifndef WINDOWSHOWWATCH_H
#define WINDOWSHOWWATCH_H

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

// Calls `look` soon after a window shows (once the show is handled, from the event loop that runs then,
// a modal dialog's own among them), right after construction, and every 100 ms besides. The helpers that
// answer dialogs look at the windows there are only then, not on a fast timer: with the main window's
// many dialogs, a list of every window every few milliseconds costs the tests more time than they test.
class WindowShowWatch : public QObject
{
public:
    explicit WindowShowWatch(std::function<void()> look)
        : m_look(std::move(look))
    {
        qApp->installEventFilter(this);
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { m_look(); });
        m_timer.start();
        queueLook();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            queueLook();
        return false;
    }

private:
    void queueLook()
    {
        // Windows that show together are looked at once.
        if (m_queued)
            return;
        m_queued = true;
        QTimer::singleShot(0, this, [this] {
            m_queued = false;
            m_look();
        });
    }

    std::function<void()> m_look;
    QTimer m_timer;
    bool m_queued = false;
};

#endif // WINDOWSHOWWATCH_H
