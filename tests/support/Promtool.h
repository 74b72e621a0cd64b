#pragma once

// Prometheus's own checker of the text exposition format (Debian's prometheus package).

#include <QProcess>
#include <QString>

namespace zelvanto::prueba {

// Empty when `promtool check metrics` accepts `texto`; else what it said (or why it did not run).
inline QString PromtoolRechaza(const QString& texto)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("promtool"), {QStringLiteral("check"), QStringLiteral("metrics")});
    if (!p.waitForStarted(10000)) {
        return QStringLiteral("promtool did not start (scripts/setup installs it): ") + p.errorString();
    }
    p.write(texto.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        return QStringLiteral("promtool did not end");
    }
    const QString dicho = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QString()
                                                                       : QStringLiteral("promtool: ") + dicho;
}

}  // namespace zelvanto::prueba
