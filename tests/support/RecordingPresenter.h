#pragma once

#include "framework/Mensagens.h"

#include <QList>
#include <QQueue>
#include <functional>

// A message presenter for tests: installs itself while it lives, records every message and answers
// questions from a queue (the box's default button when the queue is empty). Header-only, so a test
// program that uses it links the framework library itself.
class RecordingPresenter : public msg::Apresentador
{
public:
    RecordingPresenter() { msg::defineApresentador(this); }
    ~RecordingPresenter() override { msg::defineApresentador(nullptr); }
    RecordingPresenter(const RecordingPresenter &) = delete;
    RecordingPresenter &operator=(const RecordingPresenter &) = delete;

    msg::Botao apresenta(const msg::Mensagem &m) override
    {
        mensagens.append(m);
        if (aoApresentar)
            aoApresentar(m);
        return respostas.isEmpty() ? m.padrao : respostas.dequeue();
    }

    // Answers for the next questions, in order.
    void responde(msg::Botao resposta) { respostas.enqueue(resposta); }

    int count() const { return int(mensagens.size()); }
    const msg::Mensagem &last() const { return mensagens.last(); }
    QStringList textos() const
    {
        QStringList t;
        for (const msg::Mensagem &m : mensagens)
            t << m.texto;
        return t;
    }
    void clear()
    {
        mensagens.clear();
        respostas.clear();
    }

    QList<msg::Mensagem> mensagens;
    QQueue<msg::Botao> respostas;
    std::function<void(const msg::Mensagem &)> aoApresentar; // run while the box would be up
};
