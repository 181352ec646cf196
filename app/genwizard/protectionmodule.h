#ifndef PROTECTIONMODULE_H
#define PROTECTIONMODULE_H

#include "modulecondition.h"

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
struct WizardParam;

// One tile of the protection function column: the function's ANSI number and name, and for some a tool
// button that swaps to the other function of a pair or switches an optional function on or off. The tile
// never changes a parameter: it asks for the change through requestWrite, and shows the result on the
// next updateModule.
class ProtectionModule : public QWidget
{
    Q_OBJECT

public:
    // `modifyParam` null: a tile without a button. `checkable`: a check button, otherwise a swap button.
    ProtectionModule(const QString &name, int index, const ModuleCondition &condition, WizardParam *modifyParam,
        const QIcon &icon, bool checkable, QWidget *parent = nullptr);

    int index() const { return m_index; }
    QString name() const;
    const ModuleCondition &condition() const { return m_condition; }
    WizardParam *modifyParam() const { return m_modifyParam; }
    bool isCheckable() const { return m_checkable; }
    // Null for a tile without a button.
    QToolButton *button() const { return m_button; }

public slots:
    void updateModule();
    void modifyClicked(bool checked);

signals:
    void requestWrite(QString pname, QString value);
    void showInfo(int index);
    void hiddenChanged(bool hidden);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Applies one test; false when it fails. A test without a parameter or with an unknown comparison is
    // not made and `made` stays false.
    static bool passes(const WizardParam *param, qint32 value, ModuleCompare compare, bool *made);

    void elideName();

    QString m_name;
    int m_index;
    ModuleCondition m_condition;
    WizardParam *m_modifyParam;
    bool m_checkable;
    QLabel *m_label;
    QToolButton *m_button = nullptr;
};

#endif // PROTECTIONMODULE_H
