/** The product mark, drawn like the application icon: a white "K" on a violet-to-cyan tile. */
export function KavrimMark({ size = 46, className }: { size?: number; className?: string }) {
  return (
    <svg className={className} width={size} height={size} viewBox="0 0 64 64" aria-hidden="true">
      <defs>
        <linearGradient id="kavrim-mark-fill" x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" stopColor="#7c3aed" />
          <stop offset="1" stopColor="#06b6d4" />
        </linearGradient>
      </defs>
      <rect width="64" height="64" rx="14" fill="url(#kavrim-mark-fill)" />
      <rect x="19.2" y="14.1" width="7.7" height="35.8" rx="1.5" fill="#fff" />
      <path d="M25.6 33.3 44.8 15.4M28.2 30.7 46.1 49.3" stroke="#fff" strokeWidth="7.9" strokeLinecap="round" />
    </svg>
  );
}
