#include "changedparamsdialog.h"
#include "changedrowdelegate.h"
#include "ui_changedparamsdialog.h"

#include "pages/valuetexts.h"
#include "paramdb/paramdatabase.h"

#include <QEvent>
#include <QHeaderView>

ChangedParamsDialog::ChangedParamsDialog(QWidget *parent, const ParamDatabase *database)
    : QDialog(parent)
    , ui(new Ui::ChangedParamsDialog)
    , db(database)
    , delegate(new ChangedRowDelegate(this))
{
    ui->setupUi(this);
    ui->checkBox_params->setChecked(true);
    ui->treeWidget->setItemDelegate(delegate);
    // The form's default width reaches only sections made after it; the columns are older.
    for (int column = 0; column < ui->treeWidget->columnCount(); ++column)
        ui->treeWidget->header()->resizeSection(column, ui->treeWidget->header()->defaultSectionSize());
    hideLogicOption();
    hideDrecOption();
}

ChangedParamsDialog::~ChangedParamsDialog()
{
    delete ui;
}

namespace {
// A part's note and its check box show together; a shown part is written unless unchecked.
void setOption(QWidget *label, QCheckBox *box, bool shown)
{
    label->setVisible(shown);
    box->setVisible(shown);
    box->setChecked(shown);
}
} // namespace

void ChangedParamsDialog::showLogicOption()
{
    setOption(ui->label_logic, ui->checkBox_logic, true);
}

void ChangedParamsDialog::hideLogicOption()
{
    setOption(ui->label_logic, ui->checkBox_logic, false);
}

void ChangedParamsDialog::showDrecOption()
{
    setOption(ui->label_dr, ui->checkBox_dr, true);
}

void ChangedParamsDialog::hideDrecOption()
{
    setOption(ui->label_dr, ui->checkBox_dr, false);
}

void ChangedParamsDialog::setChanges(const QStringList &changes)
{
    for (const QString &line : changes) {
        const QStringList parts = line.split(QLatin1Char('|'));
        const QString name = parts.value(0);
        QString display;
        const db_param_desc_t *desc = nullptr;
        if (db && db->descriptorByName(name.toLatin1().constData(), desc) == 0 && desc)
            display = db->nameOfDescriptor(desc);
        else
            desc = nullptr;
        auto *item = new QTreeWidgetItem(ui->treeWidget);
        item->setText(0, display);
        // A value text may hold the separator itself: the new value is what follows the old one. The
        // last check before a write reads the values as the pages show them (an option's text, a
        // hexadecimal number), not as value texts.
        const QString before = parts.value(1);
        const QString after = parts.mid(2).join(QLatin1Char('|'));
        item->setText(1, desc ? ValueTexts::shownText(*desc, before) : before);
        item->setText(2, desc ? ValueTexts::shownText(*desc, after) : after);
        item->setForeground(1, QColor(Qt::red));
        item->setForeground(2, QColor(Qt::green));
    }
}

bool ChangedParamsDialog::isParamsChecked() const
{
    return ui->checkBox_params->isChecked();
}

bool ChangedParamsDialog::isLogicChecked() const
{
    return ui->checkBox_logic->isChecked();
}

bool ChangedParamsDialog::isDrecChecked() const
{
    return ui->checkBox_dr->isChecked();
}

void ChangedParamsDialog::on_pushButton_WC_clicked()
{
    done(1);
}

void ChangedParamsDialog::on_pushButton_CANCEL_clicked()
{
    done(0);
}

void ChangedParamsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
