/** The product mark: a stylised "K" inside a rounded hexagon with the accent gradient. */
export function KavrimMark({ size = 46, className }: { size?: number; className?: string }) {
  return (
    <svg className={className} width={size} height={size} viewBox="0 0 64 64" aria-hidden="true">
      <defs>
        <linearGradient id="kavrim-mark-fill" x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="var(--accent-primary-light, #a29bfe)" />
          <stop offset="1" stopColor="var(--accent-primary, #6c5ce7)" />
        </linearGradient>
      </defs>
      <path
        d="M32 3.5 56.7 17.8v28.4L32 60.5 7.3 46.2V17.8Z"
        fill="url(#kavrim-mark-fill)"
        stroke="rgba(255,255,255,0.18)"
        strokeWidth="1.5"
        strokeLinejoin="round"
      />
      <path
        d="M24 19v26M24 33.5 38.5 19M28.5 29.5 40 45"
        fill="none"
        stroke="#fff"
        strokeWidth="5.5"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}
