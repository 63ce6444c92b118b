// The topic scope: focus and exclude tags and free notes.
import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { cutText } from '../../foundation/text/cutText';
import { Textarea } from '../../foundation/ui/Input';
import { TagInput } from '../../foundation/ui/TagInput';
import { SettingsSectionHeader } from './SettingsSectionHeader';
import { TOPIC_NOTES_MAX, TOPIC_TAG_LISTS, type EditedTopicScope } from './settingsRules';

export interface TopicScopeEditorProps {
  scope: EditedTopicScope;
  disabled: boolean;
  /** A Save is out: the controls keep the keyboard and look inert, but take no edit. */
  locked: boolean;
  onChange: (scope: EditedTopicScope) => void;
  onHelp: () => void;
}

export function TopicScopeEditor({ scope, disabled, locked, onChange, onHelp }: TopicScopeEditorProps) {
  const { t } = useTranslation();
  const notesId = useId();

  return (
    <section className="flex flex-col gap-4">
      <SettingsSectionHeader title={t('monitors.topicScope.title')} description={t('monitors.topicScope.desc')} onHelp={onHelp} />
      {TOPIC_TAG_LISTS.map(({ field, max, labelKey, hintKey }) => (
        <div key={field} className="flex flex-col gap-1">
          <span className="text-sm font-medium text-vel-text">{t(labelKey)}</span>
          <TagInput
            value={scope[field]}
            maxItems={max}
            disabled={disabled}
            readOnly={locked}
            aria-label={t(labelKey)}
            placeholder={t('monitors.topicScope.tagsPlaceholder')}
            onChange={(tags) => onChange({ ...scope, [field]: tags })}
          />
          <p className="text-xs text-vel-muted">{t(hintKey)}</p>
        </div>
      ))}
      <div className="flex flex-col gap-1">
        <label htmlFor={notesId} className="text-sm font-medium text-vel-text">
          {t('monitors.topicScope.notesLabel')}
        </label>
        <Textarea
          id={notesId}
          rows={3}
          value={scope.notes}
          maxLength={TOPIC_NOTES_MAX}
          disabled={disabled}
          readOnly={locked}
          aria-disabled={locked || undefined}
          onChange={(event) => onChange({ ...scope, notes: cutText(event.target.value, TOPIC_NOTES_MAX) })}
        />
        <p className="text-xs text-vel-muted">{t('monitors.topicScope.notesHint')}</p>
      </div>
    </section>
  );
}
