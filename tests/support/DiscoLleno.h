#pragma once

// A disk that takes no more bytes, for as long as one lives: every write that would grow a file
// fails with EFBIG, as a full disk fails with ENOSPC. The process-wide file-size limit is lowered
// and the signal it raises ignored; both come back as they were.

#include <sys/resource.h>

#include <csignal>

namespace zelvanto::prueba {

class DiscoLleno {
public:
    DiscoLleno()
    {
        ::getrlimit(RLIMIT_FSIZE, &antes_);
        senalAntes_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lleno = antes_;
        lleno.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &lleno);
    }
    ~DiscoLleno()
    {
        ::setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senalAntes_);
    }
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

private:
    rlimit antes_{};
    void (*senalAntes_)(int) = SIG_DFL;
};

}  // namespace zelvanto::prueba
