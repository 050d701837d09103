// The root of every engine object: a reference count with retain, release and autorelease,
// and the member-callback types the scheduler, actions and menus call.
#pragma once

#include <utility>

namespace scenegraph {

class CCNode;
class CCObject;

// Member callbacks: a pointer to a member function of a class derived from CCObject, cast
// with the selector macros below and called on the object that registered it.
typedef void (CCObject::*SEL_SCHEDULE)(float);
typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(CCNode*);
typedef void (CCObject::*SEL_CallFuncND)(CCNode*, void*);
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);

#define schedule_selector(_SELECTOR) static_cast<::scenegraph::SEL_SCHEDULE>(&_SELECTOR)
#define callfunc_selector(_SELECTOR) static_cast<::scenegraph::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<::scenegraph::SEL_CallFuncN>(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) static_cast<::scenegraph::SEL_CallFuncND>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<::scenegraph::SEL_CallFuncO>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<::scenegraph::SEL_MenuHandler>(&_SELECTOR)

class CCObject {
public:
    // A new object holds one reference, owned by its creator.
    CCObject() = default;
    // A copy is a new object: it has its own single reference and is in no pool.
    CCObject(const CCObject&) {}
    // Assignment copies the value of derived types, never the reference count.
    CCObject& operator=(const CCObject&) { return *this; }
    virtual ~CCObject();

    void retain();
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Hands one reference to the current autorelease pool, drained once per frame.
    CCObject* autorelease();

    unsigned int retainCount() const { return m_uReference; }
    bool isSingleReference() const { return m_uReference == 1; }
    // Pending autoreleases (each one drops a reference at the next drain).
    unsigned int autoreleaseCount() const { return m_uAutoReleaseCount; }

    // Identity by default; value types compare their contents.
    virtual bool isEqual(const CCObject* other) const { return this == other; }

    // The per-frame hook the scheduler calls for targets scheduled with scheduleUpdate.
    virtual void update(float dt) {}
    // True when update(dt) would do nothing now (the action manager without a running
    // action): the run loop may then sleep past frames.
    virtual bool isUpdateIdle() const { return false; }

protected:
    unsigned int m_uReference = 1;
    unsigned int m_uAutoReleaseCount = 0;

    friend class CCAutoreleasePool;
};

// Holds one reference to an engine object for as long as it lives (RAII around retain and
// release): the engine keeps whatever a callback might destroy alive with these.
template <class T>
class CCRefPtr {
public:
    CCRefPtr() = default;
    explicit CCRefPtr(T* object) : m_p(object) {
        if (m_p) m_p->retain();
    }
    CCRefPtr(const CCRefPtr& other) : CCRefPtr(other.m_p) {}
    CCRefPtr(CCRefPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    CCRefPtr& operator=(CCRefPtr other) noexcept {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~CCRefPtr() {
        if (m_p) m_p->release();
    }

    void reset(T* object = nullptr) { *this = CCRefPtr(object); }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

}  // namespace scenegraph
