#pragma once
#include <atomic>
#include <cstddef>
#include <vector>

namespace plat::sound {

// A bounded lock-free queue for one producer thread and one consumer thread.
// Push fails when the queue is full (the item is not stored); Pop fails when
// it is empty. Capacity is rounded up to a power of two.
template <typename T>
class EventQueue {
public:
    explicit EventQueue(size_t capacity) : items_(RoundUp(capacity)), mask_(items_.size() - 1) {}

    bool Push(const T& item) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == items_.size()) return false;
        items_[tail & mask_] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    bool Pop(T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = items_[head & mask_];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Items waiting, as seen by the consumer.
    size_t Size() const { return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_relaxed); }

    size_t Capacity() const { return items_.size(); }

private:
    static size_t RoundUp(size_t n) {
        size_t size = 1;
        while (size < n) size <<= 1;
        return size;
    }

    std::vector<T> items_;
    size_t mask_;
    alignas(64) std::atomic<size_t> head_{0};  // advanced by the consumer
    alignas(64) std::atomic<size_t> tail_{0};  // advanced by the producer
};

}  // namespace plat::sound
