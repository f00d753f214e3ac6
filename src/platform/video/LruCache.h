#pragma once
// A byte-bounded least-recently-used cache, as the video's caches of rasters, textures and texts
// keep their entries: each entry counts its own bytes, and `Release` lets go of a value's
// resources when it leaves (evicted, erased or cleared).
#include <cstddef>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace qe {

// A byte-bounded least-recently-used cache. Entries beyond the budget are released from the
// oldest end; the entry just inserted always stays.
template <class Key, class Value, class Hash, class Release>
class LruCache {
public:
    explicit LruCache(std::size_t budget) : m_budget(budget) {}
    ~LruCache() { clear(); }
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    Value* find(const Key& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return nullptr;
        if (it->second != m_order.begin()) m_order.splice(m_order.begin(), m_order, it->second);
        return &it->second->value;
    }

    Value& insert(const Key& key, Value value, std::size_t bytes) {
        m_order.push_front(Entry{key, std::move(value), bytes});
        m_index[key] = m_order.begin();
        m_bytes += bytes;
        trim();
        return m_order.front().value;
    }

    // The least recently used entry for which `pred(key, value)` holds, put under `to` as the most
    // recent one; nullptr when none holds. Its bytes stay as they were.
    template <class Pred>
    Value* takeOver(Pred pred, const Key& to) {
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
            if (!pred(it->key, it->value)) continue;
            auto entry = std::prev(it.base());
            m_index.erase(entry->key);
            entry->key = to;
            m_index[to] = entry;
            m_order.splice(m_order.begin(), m_order, entry);
            return &entry->value;
        }
        return nullptr;
    }

    void erase(const Key& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return;
        Release{}(it->second->value);
        m_bytes -= it->second->bytes;
        m_order.erase(it->second);
        m_index.erase(it);
    }

    void setBudget(std::size_t budget) {
        m_budget = budget;
        trim();
    }

    void clear() {
        for (auto& e : m_order) Release{}(e.value);
        m_order.clear();
        m_index.clear();
        m_bytes = 0;
    }

    std::size_t size() const { return m_order.size(); }
    std::size_t bytes() const { return m_bytes; }
    std::size_t budget() const { return m_budget; }
    // Entries let go to keep within the budget, since the start.
    std::size_t evictions() const { return m_evictions; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t bytes;
    };

    void trim() {
        while (m_bytes > m_budget && m_order.size() > 1) {
            Entry& last = m_order.back();
            Release{}(last.value);
            m_bytes -= last.bytes;
            m_index.erase(last.key);
            m_order.pop_back();
            ++m_evictions;
        }
    }

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::size_t m_evictions = 0;
    std::list<Entry> m_order;  // most recent first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
};

}  // namespace qe
