#ifndef CAROUSELDESIGNER_H
#define CAROUSELDESIGNER_H

#include "base/packageeditor.h"

#include <QDialog>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QStringList>

#include <memory>

class CarouselView;
namespace Ui {
class CarouselDesigner;
}

// The older series' carousel designer: up to 10 views that the relay's display shows in turn, kept in
// the carousel element of the package's mimic.xml beside the mimic editor's objects.
class CarouselDesigner : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    static const int maximumViews = 10;

    explicit CarouselDesigner(QWidget *parent = nullptr);
    ~CarouselDesigner() override;

    void setMeasurementNames(const QStringList &names);
    void setMeasurementTexts(const QStringList &texts);
    void setViewTypes(const QStringList &keys);
    void setViewTypeValues(const QStringList &values);
    void setViewTypeTexts(const QStringList &texts);
    void setWorkDirectory(const QString &directory);
    void clear();

    // The carousel element as this designer writes it for the views shown, in `document`.
    QDomElement carouselElement(QDomDocument &document) const;
    // Whether the views shown differ from the carousel of mimic.xml as this designer last read it (it
    // reads it again after each export); false before it has read one.
    bool hasUnsavedWork() const;
    // As one of the package's editors: its Set writes mimic.xml.
    bool hasUnsavedPackageWork() const override { return hasUnsavedWork(); }
    QString packageEditorName() const override;
    bool takeInPackageWork() override;
    // Reads the views from a carousel element; a view beyond the tenth is left out. A view type or
    // measurement the relay does not offer is kept, offered under its name and written back as read.
    void readCarouselElement(const QDomElement &carousel);

    // For tests.
    Ui::CarouselDesigner *form() const { return ui.get(); }
    QList<CarouselView *> views() const { return m_views; }
    QDomElement keptMimicElement() const { return m_kept; }
    // What the last read held that the relay does not offer, for the status line.
    QStringList keptNames() const;

signals:
    void setStatusMessage(QString message);
    void errorOccurred(QString message);

public slots:
    void loadCarousel();
    void setCarousel();
    void on_toolButton_addView_clicked();
    void removeView(CarouselView *view);
    void itemChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    QString carouselText() const;
    void addView(const QString &selectedText);
    void addViewWithMeasurements(const QString &selectedText, const QStringList &texts, const QList<int> &indices);
    CarouselView *makeView(const QString &selectedText);
    void removeAllViews();
    QString mimicPath() const;
    QStringList viewTypes() const;
    QStringList viewTypeValues() const;
    QStringList viewTypeTexts() const;
    QStringList measurementNames() const;
    QStringList measurementTexts() const;

    std::unique_ptr<Ui::CarouselDesigner> ui;
    QStringList m_measurementNames;
    QStringList m_measurementTexts;
    QStringList m_viewTypes;
    QStringList m_viewTypeValues;
    QStringList m_viewTypeTexts;
    QString m_workDirectory;
    QList<CarouselView *> m_views;
    int m_viewCount = 0;
    // Read from the file although the relay's lists lack them; emptied with the views.
    QStringList m_keptTypes;
    QStringList m_keptTypeValues;
    QStringList m_keptMeasurements;
    // The mimic element of the last file read, without its carousel; null before any read.
    QDomDocument m_keptDocument;
    QDomElement m_kept;
    // The carousel as this designer writes it, when it last read mimic.xml; null before.
    QString m_savedCarousel;
};

#endif // CAROUSELDESIGNER_H
