#ifndef WIZVALUEWIDGET_H
#define WIZVALUEWIDGET_H

#include <QLabel>
#include <QModelIndex>
#include <QString>

class QLineEdit;
class QListView;
class QStringListModel;
struct WizardParam;

// One wizard value placed on the generator schematic: a label that a double click turns into a line
// edit, or for an option into a popup list. An edit is only asked for through dataChanged; the label
// shows the value the model keeps on the next showValue().
class WizValueWidget : public QLabel
{
    Q_OBJECT

public:
    explicit WizValueWidget(QWidget *parent = nullptr);
    ~WizValueWidget() override;

    // The record in the wizard model's map; not owned.
    void setParam(WizardParam *param);
    WizardParam *param() const { return m_param; }
    void showValue();

    QLineEdit *editor() const { return m_edit; }
    QListView *popup() const { return m_popup; }
    // Why the label does not show what was typed (a value held at a limit, a text that is no number); also
    // its tooltip. Empty when the label shows the typed value.
    QString note() const { return m_note; }

public slots:
    void editingFinished();
    void editingFinished(const QModelIndex &index);

signals:
    void dataChanged(QString param_name, QString new_value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void setNote(const QString &note);

    QLineEdit *m_edit;
    // A window of its own, so that it can open over the schematic's view; deleted with the label.
    QListView *m_popup;
    QStringListModel *m_model;
    WizardParam *m_param = nullptr;
    QString m_note;
    QString m_heldValue;
};

#endif // WIZVALUEWIDGET_H
