// The worker's thread, in three branches:
//   Windows  - CreateThread, an event that hands a job over and one that
//              stands set while the worker is idle;
//   POSIX    - pthreads, a mutex and a condition variable over the job;
//   fallback - no thread: each job runs inline.
// A thread that cannot be started leaves the jobs inline too.
#include "base/worker.h"

#if defined(_WIN32)
/*
** {=========================================================
** Windows
** ==========================================================
*/

#include <windows.h>

#include <cfenv>

struct worker::thread {
    // The creating thread's floating-point modes: a new thread starts with
    // the system's, whose x87 precision the runtime's start-up has changed
    // in the main thread; the math library computes in it, so that a
    // record weighed in either thread would not give the same bytes.
    std::fenv_t modes;
    HANDLE handle = nullptr;
    HANDLE go = nullptr;     // auto-reset: a job, or the end, is handed over
    HANDLE idle = nullptr;   // manual-reset: set while no job is in hand
    void (*job)(void *) = nullptr;
    void *arg = nullptr;
    bool end = false;
};

namespace {

DWORD WINAPI loop(LPVOID p)
{
    auto *t = static_cast<worker::thread *>(p);
    std::fesetenv(&t->modes);
    for (;;) {
        WaitForSingleObject(t->go, INFINITE);
        if (t->end)
            return 0;
        t->job(t->arg);
        SetEvent(t->idle);
    }
}

} // namespace

worker::worker(bool thread_wanted)
{
    if (!thread_wanted)
        return;
    auto *t = new thread;
    std::fegetenv(&t->modes);
    t->go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    t->idle = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    if (t->go && t->idle)
        t->handle = CreateThread(nullptr, 0, loop, t, 0, nullptr);
    if (!t->handle) {
        if (t->go)
            CloseHandle(t->go);
        if (t->idle)
            CloseHandle(t->idle);
        delete t;
        return;
    }
    t_ = t;
}

worker::~worker()
{
    if (!t_)
        return;
    wait();
    t_->end = true;
    SetEvent(t_->go);
    WaitForSingleObject(t_->handle, INFINITE);
    CloseHandle(t_->handle);
    CloseHandle(t_->go);
    CloseHandle(t_->idle);
    delete t_;
}

void worker::run(void (*job)(void *), void *arg)
{
    if (!t_) {
        job(arg);
        return;
    }
    wait();
    ResetEvent(t_->idle);
    t_->job = job;
    t_->arg = arg;
    SetEvent(t_->go);
}

void worker::wait()
{
    if (t_)
        WaitForSingleObject(t_->idle, INFINITE);
}

/* }========================================================= */

#elif defined(__unix__) || defined(__unix) || defined(__APPLE__)
/*
** {=========================================================
** POSIX
** ==========================================================
*/

#include <pthread.h>

struct worker::thread {
    pthread_t handle;
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t change = PTHREAD_COND_INITIALIZER;   // a job handed over or done, or the end
    void (*job)(void *) = nullptr;                       // null: idle
    void *arg = nullptr;
    bool end = false;
};

namespace {

void *loop(void *p)
{
    auto *t = static_cast<worker::thread *>(p);
    pthread_mutex_lock(&t->lock);
    for (;;) {
        while (!t->job && !t->end)
            pthread_cond_wait(&t->change, &t->lock);
        if (!t->job)
            break;
        pthread_mutex_unlock(&t->lock);
        t->job(t->arg);
        pthread_mutex_lock(&t->lock);
        t->job = nullptr;
        pthread_cond_broadcast(&t->change);
    }
    pthread_mutex_unlock(&t->lock);
    return nullptr;
}

} // namespace

worker::worker(bool thread_wanted)
{
    if (!thread_wanted)
        return;
    auto *t = new thread;
    if (pthread_create(&t->handle, nullptr, loop, t) != 0) {
        delete t;
        return;
    }
    t_ = t;
}

worker::~worker()
{
    if (!t_)
        return;
    pthread_mutex_lock(&t_->lock);
    while (t_->job)
        pthread_cond_wait(&t_->change, &t_->lock);
    t_->end = true;
    pthread_cond_broadcast(&t_->change);
    pthread_mutex_unlock(&t_->lock);
    pthread_join(t_->handle, nullptr);
    pthread_cond_destroy(&t_->change);
    pthread_mutex_destroy(&t_->lock);
    delete t_;
}

void worker::run(void (*job)(void *), void *arg)
{
    if (!t_) {
        job(arg);
        return;
    }
    pthread_mutex_lock(&t_->lock);
    while (t_->job)
        pthread_cond_wait(&t_->change, &t_->lock);
    t_->job = job;
    t_->arg = arg;
    pthread_cond_broadcast(&t_->change);
    pthread_mutex_unlock(&t_->lock);
}

void worker::wait()
{
    if (!t_)
        return;
    pthread_mutex_lock(&t_->lock);
    while (t_->job)
        pthread_cond_wait(&t_->change, &t_->lock);
    pthread_mutex_unlock(&t_->lock);
}

/* }========================================================= */

#else /* neither _WIN32 nor POSIX */
/*
** {=========================================================
** Fallback: no thread, each job inline
** ==========================================================
*/

struct worker::thread {};

worker::worker(bool) {}

worker::~worker() {}

void worker::run(void (*job)(void *), void *arg)
{
    job(arg);
}

void worker::wait() {}

/* }========================================================= */

#endif /* _WIN32, POSIX, fallback */
