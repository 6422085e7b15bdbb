import {
  OVERRIDE_FIELDS,
  type OverrideField,
  type OverrideValue,
  type OverrideValues,
  type Role,
} from '@kavrim/contract';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../core/toast';
import { OVERRIDE_GROUPS } from './permissionGroups';
import { nextOverride } from './roleDraft';
import './roles.css';
import { rolesApi, type OverrideTarget, type TargetOverride } from './rolesApi';

const FIELDS = Object.keys(OVERRIDE_FIELDS) as OverrideField[];
const valuesOf = (o: TargetOverride | undefined): OverrideValues =>
  Object.fromEntries(FIELDS.map((f) => [f, o?.[f] ?? null])) as OverrideValues;

const CHOICES: { value: OverrideValue; labelKey: string; cls: string }[] = [
  { value: 'ALLOW', labelKey: 'permissions.allow', cls: 'allow' },
  { value: null, labelKey: 'permissions.inherit', cls: 'inherit' },
  { value: 'DENY', labelKey: 'permissions.deny', cls: 'deny' },
];

/**
 * Per-role overrides of one channel or category: pick a role, set each field to allow, inherit
 * or deny (a second click on allow or deny goes back to inherit), save or reset.
 */
export function OverrideEditor({
  serverId,
  target,
  targetId,
}: {
  serverId: string;
  target: OverrideTarget;
  targetId: string;
}) {
  const { t } = useTranslation();
  const [roles, setRoles] = useState<Role[] | null>(null);
  const [overrides, setOverrides] = useState<TargetOverride[]>([]);
  const [roleId, setRoleId] = useState<string | null>(null);
  const [values, setValues] = useState<OverrideValues>(valuesOf(undefined));
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    let live = true;
    Promise.all([rolesApi.list(serverId), rolesApi.overrides(serverId, target, targetId)])
      .then(([list, stored]) => {
        if (!live) return;
        setRoles(list);
        setOverrides(stored);
        setRoleId(list[0]?.id ?? null);
        setValues(valuesOf(stored.find((o) => o.roleId === list[0]?.id)));
      })
      .catch(() => live && toast.error(t('common.error')));
    return () => {
      live = false;
    };
  }, [serverId, target, targetId, t]);

  const pick = (id: string) => {
    setRoleId(id);
    setValues(valuesOf(overrides.find((o) => o.roleId === id)));
  };
  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } catch {
      toast.error(t('common.error'));
    } finally {
      setBusy(false);
    }
  };
  const save = () =>
    run(async () => {
      if (!roleId) return;
      const stored = await rolesApi.setOverride(serverId, target, targetId, roleId, values);
      setOverrides((list) => [...list.filter((o) => o.roleId !== roleId), stored]);
      toast.success(t('permissions.saved'));
    });
  const reset = () =>
    run(async () => {
      if (!roleId) return;
      await rolesApi.removeOverride(serverId, target, targetId, roleId);
      setOverrides((list) => list.filter((o) => o.roleId !== roleId));
      setValues(valuesOf(undefined));
      toast.success(t('permissions.resetDone'));
    });

  if (!roles) return null;
  if (roles.length === 0) return <p className="cm-muted">{t('server.roles')}</p>;
  return (
    <div className="rl-overrides" data-testid={`overrides-${target}`}>
      <div className="rl-override-roles">
        <h3>{t(target === 'categories' ? 'category.selectRole' : 'permissions.selectRole')}</h3>
        <ul>
          {roles.map((role) => (
            <li key={role.id}>
              <button
                className={`rl-role${role.id === roleId ? ' active' : ''}`}
                onClick={() => pick(role.id)}
                data-testid={`override-role-${role.name}`}
              >
                <i className="rl-dot" style={{ background: role.color }} />
                <span>{role.name}</span>
                {overrides.some((o) => o.roleId === role.id) && <small className="rl-has-override">•</small>}
              </button>
            </li>
          ))}
        </ul>
      </div>
      <div className="rl-override-fields">
        {OVERRIDE_GROUPS.map((group) => (
          <section key={group.titleKey}>
            <h3>{t(group.titleKey)}</h3>
            {group.entries.map((entry) => (
              <div key={entry.key} className="rl-override-row" data-testid={`override-${entry.key}`}>
                <span>{t(entry.labelKey)}</span>
                <span className="rl-tristate" role="group" aria-label={t(entry.labelKey)}>
                  {CHOICES.map((choice) => (
                    <button
                      key={choice.cls}
                      className={`rl-tri ${choice.cls}${values[entry.key] === choice.value ? ' on' : ''}`}
                      aria-pressed={values[entry.key] === choice.value}
                      onClick={() =>
                        setValues({ ...values, [entry.key]: nextOverride(values[entry.key], choice.value) })
                      }
                    >
                      {t(choice.labelKey)}
                    </button>
                  ))}
                </span>
              </div>
            ))}
          </section>
        ))}
        <div className="cm-actions">
          <button className="cm-button" disabled={busy} onClick={() => void reset()} data-testid="override-reset">
            {t(target === 'categories' ? 'category.resetPermissions' : 'permissions.reset')}
          </button>
          <button className="cm-button primary" disabled={busy} onClick={() => void save()} data-testid="override-save">
            {t('permissions.save')}
          </button>
        </div>
      </div>
    </div>
  );
}
