#ifndef RELAYSERIES_H
#define RELAYSERIES_H

#include <QString>
#include <QVector>

#include <optional>

// Which editors a relay is edited with. The 450 series has its own mimic and carousel designers,
// the HMI view and the tabbed logic editor; every other relay the older mimic editor and carousel
// designer and the one-page logic editor. The package loader decides it from two parameter values
// once a settings package is loaded and shows the editor actions of the series.
class RelaySeries
{
public:
    enum Series { OlderSeries, Series450 };

    // The first two digits of the 450 series' number, as its hardware configuration names them.
    static constexpr const char *Series450Digits = "45";

    // The relay's series: 450 when its MODEL_VALIDATOR value is "1"; without that parameter (no
    // value) when its DEV_HWCONF_1 value contains the 450 series' first two digits.
    static Series seriesOf(const std::optional<QString> &modelValidator, const QString &hardwareConfiguration);

    enum Enabling { Disable, Enable, KeepEnabling };
    struct ActionState
    {
        const char *actionName; // object name of the window's action
        bool visible;
        Enabling enabling;
    };
    // The editor actions of a series: whether each is shown and whether it is enabled. The 450
    // series offers the one-page logic editor as well when the package holds "logicdetails.txt".
    static QVector<ActionState> editorActions(Series series, bool hasLogicDetails);
};

#endif // RELAYSERIES_H
