#ifndef MESSAGEBOXCATCHER_H
#define MESSAGEBOXCATCHER_H

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include "windowshowwatch.h"

// Closes every message box the code under test opens, and keeps their texts.
class MessageBoxCatcher : public QObject
{
public:
    MessageBoxCatcher()
        : m_watch([this] {
            const QWidgetList widgets = QApplication::topLevelWidgets();
            for (QWidget *widget : widgets) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (box && box->isVisible()) {
                    texts.append(box->text());
                    titles.append(box->windowTitle());
                    informativeTexts.append(box->informativeText());
                    defaultButtons.append(box->defaultButton() ? int(box->standardButton(box->defaultButton())) : 0);
                    // A standard button is clicked, so that the static functions return it.
                    if (QAbstractButton *button = box->button(QMessageBox::StandardButton(answer)))
                        button->click();
                    else
                        box->done(answer);
                }
            }
        })
    {
    }

    void reset()
    {
        texts.clear();
        titles.clear();
        informativeTexts.clear();
        defaultButtons.clear();
    }

    QStringList texts;
    QStringList titles;
    QStringList informativeTexts;
    // The standard button each box had as its default, 0 for none.
    QList<int> defaultButtons;
    // The button every box is closed with.
    int answer = QMessageBox::Ok;

private:
    WindowShowWatch m_watch;
};

#endif // MESSAGEBOXCATCHER_H
