/**
 * Subsystems register their shell parts here (one import each, before the first render), e.g.
 * `import '../communities/shell';` where that module calls `registerShellSlots({...})`.
 * Until a subsystem lands, its slots stay empty.
 */
export {};
