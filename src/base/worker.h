// A second thread that takes one job at a time, in the order handed over,
// while the caller goes on with its own work. Where no thread can be had,
// or none is asked for, each job runs at once in the caller's thread, with
// the same results: the jobs run in the same order either way.
#pragma once

class worker {
public:
    explicit worker(bool thread = true);
    // Waits for the job in hand, then ends the thread.
    ~worker();
    worker(const worker &) = delete;
    worker &operator=(const worker &) = delete;

    // Waits for the job before to end, then starts job(arg).
    void run(void (*job)(void *), void *arg);
    // Waits for the job in hand to end. What it wrote is then the caller's
    // to read.
    void wait();

    struct thread;   // the platform's, in worker.cpp

private:
    thread *t_ = nullptr;   // null: the jobs run inline
};
