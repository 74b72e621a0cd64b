#pragma once

// A program of this machine's own that a test starts (python3, a shell script): with QProcess, or,
// under wine, where a Windows program cannot start a Linux one, through the launcher that
// scripts/windows runs natively (ZELVANTO_LANZADOR: its port on 127.0.0.1).

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

#include <memory>

namespace zelvanto::prueba {

class ProcesoNativo {
public:
    ProcesoNativo(const QString& programa, const QStringList& argumentos)
    {
        const int lanzador = qEnvironmentVariableIntValue("ZELVANTO_LANZADOR");
        if (lanzador == 0) {
            proceso_ = std::make_unique<QProcess>();
            proceso_->setProcessChannelMode(QProcess::MergedChannels);
            proceso_->start(programa, argumentos);
            return;
        }
        canal_ = std::make_unique<QTcpSocket>();
        canal_->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(lanzador));
        if (canal_->waitForConnected(5000)) {
            canal_->write(QJsonDocument(QJsonArray::fromStringList(QStringList{programa} + argumentos))
                              .toJson(QJsonDocument::Compact) +
                          '\n');
            canal_->flush();
        }
    }
    ~ProcesoNativo()
    {
        if (proceso_) {
            proceso_->terminate();
            proceso_->waitForFinished(5000);
        }
    }
    ProcesoNativo(const ProcesoNativo&) = delete;
    ProcesoNativo& operator=(const ProcesoNativo&) = delete;

    // Waits, at most `ms`, until its output holds `texto`.
    bool espera(const QByteArray& texto, int ms)
    {
        const QDeadlineTimer plazo(ms);
        while (!salida_.contains(texto) && !plazo.hasExpired() && lee(plazo)) {
        }
        return salida_.contains(texto);
    }
    // Its exit code once it ended within `ms`; -1 otherwise.
    int fin(int ms)
    {
        if (proceso_) {
            return proceso_->waitForFinished(ms) && proceso_->exitStatus() == QProcess::NormalExit
                       ? proceso_->exitCode()
                       : -1;
        }
        if (!espera("\n@@FIN ", ms)) {
            return -1;
        }
        espera("\n", 1000);
        const qsizetype en = salida_.lastIndexOf("\n@@FIN ");
        return salida_.mid(en + 7).trimmed().toInt();
    }
    const QByteArray& salida() const { return salida_; }

private:
    bool lee(const QDeadlineTimer& plazo)
    {
        QIODevice* d = proceso_ ? static_cast<QIODevice*>(proceso_.get()) : canal_.get();
        if (d->bytesAvailable() == 0 &&
            !d->waitForReadyRead(static_cast<int>(std::min<qint64>(plazo.remainingTime(), 200)))) {
            return !(proceso_ ? proceso_->state() == QProcess::NotRunning
                              : canal_->state() != QAbstractSocket::ConnectedState);
        }
        salida_ += d->readAll();
        return true;
    }

    std::unique_ptr<QProcess> proceso_;
    std::unique_ptr<QTcpSocket> canal_;
    QByteArray salida_;
};

}  // namespace zelvanto::prueba
