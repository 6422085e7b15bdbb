/**
 * Subsystems register their shell parts here, one import each, before the first render: the
 * imported module calls `registerShellSlots({...})` (see slots.tsx). A slot no subsystem fills
 * renders nothing.
 */
import './auth/register';
