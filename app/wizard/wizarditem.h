#ifndef WIZARDITEM_H
#define WIZARDITEM_H

#include <QSharedPointer>
#include <QString>
#include <QWidget>

class LogicalOperator;
class QHBoxLayout;
class QLabel;
class QToolButton;
struct WizardParam;

// One row of a wizard page: the parameter's caption, its editor (a line edit for numbers, a combo box for
// enumerations) and its unit, with a status button for the current-transformer check. The row reads the
// model's record whenever the view refreshes and reports what the user enters with dataChanged; the model
// rounds and limits it. Further rows may stand on the same line, in rowLayout().
class WizardItem : public QWidget
{
    Q_OBJECT

public:
    // The current-transformer ratings: distinct bits, so that a group can OR the statuses of its rows.
    enum TrafoStatus { NotRated = 0x000, Green = 0x001, Yellow = 0x010, Red = 0x100 };

    // `param` belongs to the model and must outlive the row.
    WizardItem(WizardParam *param, QWidget *parent = nullptr);
    ~WizardItem() override;

    void setTrafoParam(WizardParam *param) { m_trafoParam = param; }
    void setLinkedParam(WizardParam *param) { m_linkedParam = param; }
    void setVisibilityCondition(QSharedPointer<LogicalOperator> condition);
    void applyVisibility();
    void setInfoPath(const QString &path) { m_infoPath = path; }
    QString infoPath() const { return m_infoPath; }
    void setLabelText(const QString &text);
    void setParameter(WizardParam *param) { m_param = param; }
    WizardParam *parameter() const { return m_param; }
    QHBoxLayout *rowLayout() const { return m_layout; }
    int trafoStatus() const { return m_trafoStatus; }
    QWidget *editor() const { return m_editor; }
    // The row's note beside the unit: shown while a typed value is held at a limit or was refused.
    QLabel *note() const { return m_note; }
    QToolButton *trafoButton() const { return m_trafoButton; }

public slots:
    void comboBoxIndexChanged(int index);
    void lineEditValueChanged();
    void trafoButtonClicked();
    void updateItem();

signals:
    void dataChanged(QString param_name, QString new_value);
    void infoRequested(QString imagePath);
    void trafoStatusUpdated();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshEditor();
    void showNote(const QString &note);
    void placeNote();
    void applyLinkedOptions();
    void updateTrafoStatus();
    void setTrafoState(int status, const QString &icon, bool buttonShown);

    QLabel *m_label = nullptr;
    QLabel *m_note = nullptr;
    QString m_heldValue;
    QToolButton *m_trafoButton = nullptr;
    WizardParam *m_param = nullptr;
    WizardParam *m_trafoParam = nullptr;
    WizardParam *m_linkedParam = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QSharedPointer<LogicalOperator> m_condition;
    QWidget *m_editor = nullptr;
    QString m_infoPath;
    int m_trafoStatus = NotRated;
};

#endif // WIZARDITEM_H
